#include "editcore/graphics/backgrounds/BackgroundImage.h"

#include "editcore/graphics/backgrounds/BackgroundOwner.h"

BackgroundImage::~BackgroundImage() = default;

bool BackgroundImage::is_bounded() const { return false; }
BoundingBox BackgroundImage::get_extent() const { return BoundingBox(); }
float BackgroundImage::get_unit_factor() const { return 1.0f; }
bool BackgroundImage::has_implicit_dpi() const { return false; }
DimensionValue BackgroundImage::get_implicit_unit_length() const { return DimensionValue(); }
bool BackgroundImage::needs_redraw() const { return false; }
bool BackgroundImage::has_unsaved_content() const { return false; }
bool BackgroundImage::is_still_image() const { return true; }
bool BackgroundImage::has_exif() const { return false; }
const Exif* BackgroundImage::get_exif() const { return nullptr; }
std::vector<AuxiliaryFile> BackgroundImage::get_auxiliary_files() const { return {}; }
std::optional<std::string> BackgroundImage::get_image_filename() const { return std::nullopt; }
bool BackgroundImage::is_canvas() const { return false; }

void BackgroundImage::set_owner(BackgroundOwner* owner) {
  std::unique_lock<std::mutex> lock(owner_calls_mutex_);
  owner_.store(owner);
  // Calls that began before the change may still be on the old owner.
  owner_calls_done_.wait(lock, [this] { return owner_calls_ == 0; });
}

void BackgroundImage::request_owner_redraw(int flags) {
  BackgroundOwner* owner = nullptr;
  {
    std::lock_guard<std::mutex> lock(owner_calls_mutex_);
    owner = owner_.load();
    if (!owner) return;
    ++owner_calls_;
  }
  // Called without the lock: the owner may take locks of its own.
  owner->needsRedraw(flags);
  {
    std::lock_guard<std::mutex> lock(owner_calls_mutex_);
    --owner_calls_;
  }
  owner_calls_done_.notify_all();
}

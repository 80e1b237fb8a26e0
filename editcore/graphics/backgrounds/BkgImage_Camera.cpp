#include "editcore/graphics/backgrounds/BkgImage_Camera.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/ViewScaling.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/BackgroundDpi.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/ColorAdjustment.h"
#include "editcore/graphics/backgrounds/QuarterTurns.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "editcore/graphics/textures/TexturePixelCap.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/VNError_UnknownCameraBackend.h"
#include "media/image/BitmapImage.h"

namespace {

constexpr const char* kWhere = "BkgImage_Camera::readJson";

// Differs, or either side is NaN.
bool float_changed(float a, float b) { return !(a == b); }

bool usable_size(int32_t width, int32_t height) {
  return width > 0 && height > 0 && int64_t(width) * int64_t(height) <= int64_t(kMaxDecodePixels);
}

}  // namespace

// Frame listeners run on the camera's delivery thread and may still be
// running when the background goes; they reach it only through this link.
// The destructor cuts it and waits for calls already past the cut, so no
// call outlives the background; the owner is asked without the link's lock.
struct BkgImage_Camera::FrameLink {
  std::mutex mutex;
  std::condition_variable calls_done;
  BackgroundImage* background = nullptr;
  int calls = 0;

  void frame_arrived() {
    BackgroundImage* target = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!background) return;
      target = background;
      ++calls;
    }
    target->request_owner_redraw(1);
    {
      std::lock_guard<std::mutex> lock(mutex);
      --calls;
    }
    calls_done.notify_all();
  }

  void cut() {
    std::unique_lock<std::mutex> lock(mutex);
    background = nullptr;
    calls_done.wait(lock, [this] { return calls == 0; });
  }
};

BkgImage_Camera::BkgImage_Camera() : link_(std::make_shared<FrameLink>()) { link_->background = this; }

BkgImage_Camera::~BkgImage_Camera() {
  link_->cut();
  spec_.reset();
  frame_listener_.reset();
  generator_.reset();
  texture_.reset();
}

bool BkgImage_Camera::usable_spec(const CameraSpec& spec) {
  const PixelSize delivered = spec.get_image_size();
  return usable_size(spec.width, spec.height) && usable_size(delivered.width, delivered.height);
}

bool BkgImage_Camera::is_still_image() const { return generator_ && generator_->is_paused(); }

DimensionValue BkgImage_Camera::get_implicit_unit_length() const {
  if (!has_implicit_dpi_ || !usable_dpi(implicit_dpi_)) return DimensionValue();
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.undefined = false;
  v.value = pixels_per_unit_ * 25.4 / implicit_dpi_;
  return v;
}

void BkgImage_Camera::update_extent() {
  if (!spec_) {
    extent_ = BoundingBox();
    return;
  }
  const PixelSize size = spec_->get_image_size();
  double w = size.width / pixels_per_unit_;
  double h = size.height / pixels_per_unit_;
  if (is_quarter_turn(rotation_)) std::swap(w, h);
  extent_ = BoundingBox(-w / 2, -h / 2, w, h);
}

void BkgImage_Camera::attach(const std::shared_ptr<const CameraSpec>& spec) {
  // Some cameras cannot be opened twice: the old one stops before the new starts.
  const bool restart = streaming_;
  if (streaming_ && generator_) generator_->stop_camera();
  streaming_ = false;

  spec_ = spec;
  // The texture handle may still hold the old generator; the next draw,
  // with the context current, replaces it.
  generator_ = create_camera_texture_generator(spec_->camera);
  std::shared_ptr<FrameLink> link = link_;
  frame_listener_ = std::make_shared<std::function<void()>>([link] { link->frame_arrived(); });
  if (generator_) generator_->listeners.add_listener(frame_listener_);

  // The delivered size, so that a document keeps its scale when read again.
  const PixelSize size = spec_->get_image_size();
  pixels_per_unit_ = screen_size_factor(size.width, size.height);
  update_extent();
  if (generator_) generator_->create_placeholder(size);
  needs_redraw_ = true;

  if (restart && generator_) {
    VNResult<void> started = generator_->start_camera(spec_);
    if (started.get_error())
      crash_log_message("BkgImage_Camera::attach", "restart failed: " + started.get_error()->get_full_message());
    else
      streaming_ = true;
  }
}

bool BkgImage_Camera::set_camera_spec(const std::shared_ptr<const CameraSpec>& spec) {
  if (!spec || !usable_spec(*spec)) return false;
  attach(spec);
  return true;
}

VNResult<void> BkgImage_Camera::readJson(JsonParser& parser, const Path&, BkgImageLoadMode) {
  auto background = parser.enter("background");
  if (!background) return {};
  std::shared_ptr<CameraSpec> spec;
  {
    auto camera = parser.enter("camera");
    if (!camera) {
      VNErrorPtr error = parser.get_error();
      return error ? error : VNError_EditCore_CannotReadBackgroundImage::create();
    }
    VNResult<std::shared_ptr<CameraSpec>> made = CameraSpec::create_from_json(parser, false);
    if (made.get_error()) return made.get_error();
    spec = made.value();
  }
  // Sizes come from the file: a zero one would give no scale, a huge one a
  // placeholder of gigabytes.
  if (!spec || !usable_spec(*spec)) return VNError_EditCore_CannotReadBackgroundImage::create();

  parser.read_float_field(rotation_, "rotation", false, 0.0f);
  parser.read_float_field(saturation_, "saturation", false, 1.0f);
  parser.read_float_field(brightness_, "brightness", false, 0.0f);
  parser.read_float_field(contrast_, "contrast", false, 1.0f);
  parser.read_float_field(opacity_, "opacity", false, 1.0f);
  parser.read_bool(hflip_, "h-flip", false, false);
  read_background_dpi(parser, "implicit-resolution-dpi", implicit_dpi_, has_implicit_dpi_, kWhere);
  if (!std::isfinite(rotation_)) {
    crash_log_message(kWhere, "rotation is not finite; read as 0");
    rotation_ = 0.0f;
  }
  attach(spec);
  return {};
}

nlohmann::json BkgImage_Camera::writeJson(FileVersionInfo&) const {
  nlohmann::json out = {{"class", "camera"}};
  if (spec_) out["camera"] = spec_->writeJson(false);
  if (float_changed(saturation_, 1.0f)) out["saturation"] = saturation_;
  if (float_changed(brightness_, 0.0f)) out["brightness"] = brightness_;
  if (float_changed(contrast_, 1.0f)) out["contrast"] = contrast_;
  if (float_changed(opacity_, 1.0f)) out["opacity"] = opacity_;
  if (hflip_) out["h-flip"] = true;
  if (float_changed(rotation_, 0.0f)) out["rotation"] = rotation_;
  if (has_implicit_dpi_) out["implicit-resolution-dpi"] = implicit_dpi_;
  return out;
}

VNResult<void> BkgImage_Camera::initGL() {
  texture_.reset();
  return {};
}

void BkgImage_Camera::releaseGL() { texture_.reset(); }

void BkgImage_Camera::draw(EditCoreGraphics* graphics) {
  needs_redraw_ = false;
  // Only the GL renderer draws textures.
  auto* renderer = dynamic_cast<TextureRenderer*>(graphics);
  if (!renderer || !generator_) return;
  // A handle over a generator this background no longer holds (replaced by
  // a read or an undo step) would keep showing the old camera.
  if (texture_ && texture_->generator != generator_) texture_.reset();
  if (!texture_) texture_ = renderer->create_texture_handle(generator_);
  if (!texture_) return;

  const TextureSize size = generator_->get_size();
  const float width = static_cast<float>(size.width / pixels_per_unit_);
  const float height = static_cast<float>(size.height / pixels_per_unit_);
  if (generator_->shows_placeholder()) {
    renderer->draw_texture(*texture_, false, 0.0, 0.0, width, height, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    return;
  }
  const ColorAdjustment adjustment = ColorAdjustment::from_brightness_contrast(get_brightness(), get_contrast());
  const float angle = static_cast<float>(rotation_ * M_PI / 180.0);
  renderer->draw_texture(*texture_, hflip_, 0.0, 0.0, width, height, angle, get_saturation(), adjustment.offset,
                         adjustment.multiplier, get_opacity());
}

VNResult<void> BkgImage_Camera::start_camera() {
  if (!spec_ || !generator_) return VNErrorPtr(std::make_shared<VNError_UnknownCameraBackend>());
  VNResult<void> started = generator_->start_camera(spec_);
  streaming_ = !started.get_error();
  return started;
}

void BkgImage_Camera::stop_camera() {
  if (generator_) generator_->stop_camera();
  streaming_ = false;
}

void BkgImage_Camera::set_paused(bool paused) {
  if (!generator_) return;
  if (paused)
    generator_->pause();
  else
    generator_->resume();
}

std::string BkgImage_Camera::get_camera_name() const { return spec_ ? spec_->camera.name : std::string(); }

std::shared_ptr<BitmapImage> BkgImage_Camera::get_current_image() const {
  return generator_ ? generator_->get_current_image() : nullptr;
}

std::shared_ptr<BitmapImage> BkgImage_Camera::grab_frame() const {
  std::shared_ptr<BitmapImage> picture = get_current_image();
  if (!picture) return nullptr;
  if (hflip_) {
    std::shared_ptr<BitmapImage> mirrored = picture->clone();
    if (!mirrored) return nullptr;
    mirrored->mirror_horizontally();
    picture = mirrored;
  }
  // The picture file can hold whole quarter turns only.
  if (const int turn = nearest_quarter_turn(rotation_); turn != 0) {
    picture = picture->rotated(turn);
    if (!picture) return nullptr;
  }
  return picture;
}

void BkgImage_Camera::set_rotation(float degrees) {
  UndoOp op = begin_undo_step(*this, "bkg:rotation");
  if (!std::isfinite(degrees) || !float_changed(degrees, rotation_)) {
    op.set_changed(false);
    return;
  }
  rotation_ = degrees;
  update_extent();
  needs_redraw_ = true;
  op.set_changed(true);
}

void BkgImage_Camera::set_hflip(bool flip) {
  UndoOp op = begin_undo_step(*this, "bkg:camera:hflip");
  const bool changed = flip != hflip_;
  if (changed) {
    hflip_ = flip;
    needs_redraw_ = true;
    request_owner_redraw(1);
  }
  op.set_changed(changed);
}

void BkgImage_Camera::toggle_hflip() {
  UndoOp op = begin_undo_step(*this, "bkg:camera:hflip-toggle");
  if (rotation_ == 90.0f || rotation_ == 270.0f) set_rotation(360.0f - rotation_);
  set_hflip(!hflip_);
  op.set_changed(true);
}

void BkgImage_Camera::set_processing(float& slot, float value, const char* label) {
  UndoOp op = begin_undo_step(*this, label);
  const bool changed = float_changed(value, slot);
  if (changed) {
    slot = value;
    needs_redraw_ = true;
  }
  op.set_changed(changed);
}

void BkgImage_Camera::set_saturation(float value) { set_processing(saturation_, value, "bkg:image:saturation"); }
void BkgImage_Camera::set_brightness(float value) { set_processing(brightness_, value, "bkg:image:brightness"); }
void BkgImage_Camera::set_contrast(float value) { set_processing(contrast_, value, "bkg:image:contrast"); }
void BkgImage_Camera::set_opacity(float value) { set_processing(opacity_, value, "bkg:image:opacity"); }

/*
 * Holds the bundle, lock and settings that the rendering steps share, and supplies hooks that do
 * nothing for concrete tasks to override. Its helpers report the end of a step and wrap a step's
 * error with the image's name.
 */
#include "render/background/RenderingTask_DataBundle.h"

#include "base/locks/VNLock.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/storage/DataBundle.h"
#include "render/background/VNError_CannotRenderImage.h"

RenderingTask_DataBundle::RenderingTask_DataBundle(std::shared_ptr<DataBundle> bundle, std::shared_ptr<VNLock> lock,
                                                   RenderSpec spec)
    : bundle_(std::move(bundle)), lock_(std::move(lock)), spec_(std::move(spec)) {}

RenderingTask_DataBundle::~RenderingTask_DataBundle() = default;

// Without a bundle the path is empty; render then fails before any drawing.
std::string RenderingTask_DataBundle::get_path() const { return bundle_ ? bundle_->get_path().to_string() : std::string(); }

void RenderingTask_DataBundle::setup_edit_core(EditCoreContext&) {}

void RenderingTask_DataBundle::before_read_back() {}

VNErrorPtr RenderingTask_DataBundle::finish(const std::shared_ptr<BitmapImage>&, const Exif*) { return nullptr; }

void RenderingTask_DataBundle::after_finish() {}

void RenderingTask_DataBundle::step_done(const char* step) const {
  if (step_listener_) step_listener_(step);
}

// Both arguments of the wrapped error may be missing: render passes a null cause when it has no
// bundle, and the name then stays empty.
VNErrorPtr RenderingTask_DataBundle::fail(const VNErrorPtr& error) const {
  std::string name = bundle_ ? bundle_->get_title() : std::string();
  // The title lives in the annotation: one that did not read names no image,
  // so the message names the folder instead.
  if (name.empty() && bundle_) name = bundle_->get_path().get_last_part();
  return VNError_CannotRenderImage::with_cause(name, error);
}

/*
 * Draws a bundle's preview through the base task and reports how the task ended in two places, the
 * bundle's own marker and ThumbnailRenderingState. A task that runs reports from render, whether
 * it failed or not; one that is discarded reports from on_dropped. Both clear the marker, so a new
 * end path must do the same or the bundle keeps looking busy.
 */
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"

#include "library/storage/DataBundle.h"
#include "media/image/ImageWriter.h"
#include "render/background/ThumbnailRenderingState.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace {

RenderSpec thumbnail_spec(int32_t samples) {
  RenderSpec spec;
  spec.msaa_samples = samples;
  // get_render_size already includes this factor: 640 x 512 halved is the 320 x 256 picture.
  spec.supersampling_factor = 2;
  // All four channels full, so opaque white; JPEG cannot store transparency.
  spec.background_color = 0xFFFFFFFF;
  return spec;
}

}  // namespace

RenderingTask_DataBundle_Thumbnail::RenderingTask_DataBundle_Thumbnail(std::shared_ptr<DataBundle> bundle,
                                                                       int32_t samples, std::shared_ptr<VNLock> lock)
    : RenderingTask_DataBundle(std::move(bundle), std::move(lock), thumbnail_spec(samples)) {}

bool RenderingTask_DataBundle_Thumbnail::is_same_task(const RenderingTask& other) const {
  // The cast gives null for other kinds of task, so those never match, even for the same path.
  return dynamic_cast<const RenderingTask_DataBundle_Thumbnail*>(&other) != nullptr && other.get_path() == get_path();
}

VNErrorPtr RenderingTask_DataBundle_Thumbnail::render(const std::shared_ptr<OpenGLBackend>& backend) {
  VNErrorPtr error = RenderingTask_DataBundle::render(backend);
  std::string path = get_path();
  if (bundle_) bundle_->set_thumbnail_rendering_in_progress(false);
  ThumbnailRenderingState::get_instance().set_finished(path, error != nullptr);
  return error;
}

void RenderingTask_DataBundle_Thumbnail::on_dropped() {
  if (bundle_) bundle_->set_thumbnail_rendering_in_progress(false);
  ThumbnailRenderingState::get_instance().set_dropped(get_path());
}

std::pair<double, double> RenderingTask_DataBundle_Thumbnail::get_render_size(EditCoreContext&) {
  return {static_cast<double>(render_width), static_cast<double>(render_height)};
}

VNErrorPtr RenderingTask_DataBundle_Thumbnail::finish(const std::shared_ptr<BitmapImage>& bitmap, const Exif*) {
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type("image/jpeg");
  std::vector<uint8_t> bytes = writer ? writer->write(bitmap, nullptr) : std::vector<uint8_t>();
  // Passes the render size, not the halved size of the picture.
  VNErrorPtr error = bundle_->store_thumbnail(bytes, render_width, render_height, "image/jpeg");
  if (error) return fail(error);
  return nullptr;
}

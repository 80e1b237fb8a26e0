/*
 * Produces the encoded image of one export, from the bundle's cache when a matching render exists
 * and by rendering otherwise. prepare must come first: it sets the bundle and the resolved
 * settings that the lookup, the render and the stored record all use. render then picks the
 * cheapest way that fits: the decoded photo alone, a composite over the photo, or a full GL
 * render. Only a finished image is stored, and the cached path is updated last.
 */
#include "render/export/ExportRenderJob.h"

#include <limits>

#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/VNError_OpenGL_CannotAllocateRenderingSurface.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/DataBundle.h"
#include "render/background/ExportOverlayFormatter.h"
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace {

// Whether a render of bundle with spec surely draws through GL: a title, a
// size or supersampling other than the photo's own, or elements listed in
// the annotation. Its photo then decodes while the GL context is made.
bool draws_through_gl(DataBundle& bundle, const RenderSpec& spec) {
  // A factor other than 1 needs GL even when the output has the photo's own size.
  if (spec.show_title || spec.supersampling_factor != 1) return true;
  if (bundle.get_image_size() != std::pair<int32_t, int32_t>{spec.output_width, spec.output_height}) return true;
  const std::shared_ptr<VNMFile> file = bundle.get_vnm_file();
  // No annotation file means no elements, so the way without GL is worth trying.
  if (!file) return false;
  const nlohmann::json& document = file->document();
  const auto elements = document.find("elements");
  return elements != document.end() && elements->is_array() && !elements->empty();
}

int32_t clamp_to_int32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

// Scales to the box width first and falls back to the box height. In a 1000 x 1000 box, 4000 x
// 3000 gives a height of 3000 * 1000 / 4000 = 750, so 1000 x 750; 3000 x 4000 would be 1333 high,
// so the height is fixed and the width becomes 750. Divisions round down.
std::pair<int32_t, int32_t> ExportRenderJob::fit_size(int32_t width, int32_t height, int32_t box_width,
                                                      int32_t box_height, bool enlarge) {
  if (width <= 0 || height <= 0) return {0, 0};
  // Without enlarge, an image that already fits keeps its size: 800 x 600 stays as it is in a 1000
  // x 1000 box.
  if (!enlarge && width <= box_width && height <= box_height) return {width, height};
  // 64 bits: the product of two sides overflows 32.
  const int64_t fitted_height = int64_t{height} * box_width / width;
  if (fitted_height <= box_height) return {box_width, clamp_to_int32(fitted_height)};
  return {clamp_to_int32(int64_t{width} * box_height / height), box_height};
}

VNResult<void> ExportRenderJob::prepare(std::shared_ptr<DataBundle> bundle, const ImageExportSpec& spec) {
  bundle_ = std::move(bundle);
  RenderSpec resolved(spec);
  const auto image_size = [this] {
    return bundle_ ? bundle_->get_image_size() : std::pair<int32_t, int32_t>{1000, 1000};
  };
  // Stays 0 x 0 for a mode that matches no case; render refuses that size later.
  std::pair<int32_t, int32_t> size{0, 0};
  switch (static_cast<CanvasSizeMode>(spec.canvas_size_mode)) {
    case CanvasSizeMode::Original:
      size = image_size();
      break;
    case CanvasSizeMode::Suggested:
      size = bundle_ ? bundle_->get_suggested_image_size() : std::pair<int32_t, int32_t>{1000, 1000};
      break;
    case CanvasSizeMode::Custom:
      size = {spec.custom_canvas_width, spec.custom_canvas_height};
      break;
    case CanvasSizeMode::CustomFit:
    case CanvasSizeMode::CustomFitExpand: {
      const std::pair<int32_t, int32_t> image = image_size();
      // The two fit modes differ only in the last argument: CustomFitExpand also scales small
      // images up to the box.
      size = fit_size(image.first, image.second, spec.custom_canvas_width, spec.custom_canvas_height,
                      spec.canvas_size_mode == static_cast<int32_t>(CanvasSizeMode::CustomFitExpand));
      break;
    }
  }
  resolved.output_width = size.first;
  resolved.output_height = size.second;
  // The title text is resolved here, before the cache lookup, so the settings compared there carry
  // the final text and not just its expression.
  if (resolved.show_title && bundle_)
    resolved.title = make_export_overlay_formatter(bundle_).format_or_error_message(resolved.text_overlay_expr);
  if (AppPreferences* prefs = AppPreferences::get_instance()) resolved.company_logo = prefs->company_prefs().get_logo();
  spec_ = std::move(resolved);
  return VNResult<void>();
}

std::pair<std::string, bool> ExportRenderJob::find_cached_render() {
  std::optional<std::string> found = bundle_ ? bundle_->find_cached_export_render(spec_) : std::nullopt;
  // A miss leaves cached_render_path_ untouched, so the returned path may come from an earlier
  // call; check the flag before using it.
  if (!found) {
    cached_ = false;
    return {cached_render_path_, false};
  }
  cached_render_path_ = *found;
  cached_ = true;
  return {cached_render_path_, true};
}

VNResult<std::vector<uint8_t>> ExportRenderJob::get_image_data(const std::shared_ptr<OpenGLBackend>& backend,
                                                               const std::shared_ptr<VNLock>& lock) {
  if (find_cached_render().second) {
    VNResult<std::vector<uint8_t>> bytes = read_file(Path(cached_render_path_));
    // A cached file that cannot be read is not an error for the caller: the image is rendered
    // afresh and stored.
    if (bytes.ok()) return bytes;
    (void)bytes.get_error();
  }
  return render(backend, true, lock);
}

VNResult<std::vector<uint8_t>> ExportRenderJob::render(const std::shared_ptr<OpenGLBackend>& backend, bool store,
                                                       const std::shared_ptr<VNLock>& lock) {
  const std::string name = bundle_ ? bundle_->get_title() : std::string();
  if (!bundle_ || !backend) return VNError_CannotRenderImage::with_cause(name, nullptr);
  // A working copy: the factor may be lowered below, while spec_ must stay as prepared because the
  // result is stored and looked up under it.
  RenderSpec spec = spec_;
  // A size of 0 or below draws nothing; refused before any GL work.
  if (spec.output_width <= 0 || spec.output_height <= 0) return VNError_CannotRenderImage::with_cause(name, nullptr);
  // A size the GL cannot hold fails here, not deep in the driver or in an
  // allocation that ends the program.
  const std::string resolution = std::to_string(spec.output_width) + " x " + std::to_string(spec.output_height);
  // Captures name and resolution by reference, so it must not outlive this call.
  auto too_large = [&]() -> VNErrorPtr {
    return VNError_CannotRenderImage::with_cause(
        name, std::make_shared<VNError_OpenGL_CannotAllocateRenderingSurface>(resolution));
  };
  // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, more than an int32_t holds.
  if (int64_t{spec.output_width} * spec.output_height > kMaxOutputPixels) return too_large();
  // One side over the limit is enough to give up supersampling. With the factor at 1, the way
  // without GL can become possible too.
  if (spec.output_width > kMaxSupersampledSide || spec.output_height > kMaxSupersampledSide)
    spec.supersampling_factor = 1;
  VNErrorPtr failed;
  std::vector<uint8_t> bytes;
  {
    // Lives only in this block; its bytes are moved out, so the task is gone before the file is
    // written.
    RenderingTask_DataBundle_UnsavedAnnotatedImage task(bundle_, spec, lock);
    task.set_step_listener(step_listener_);
    if (draws_through_gl(*bundle_, spec)) {
      task.open_in_background();
      failed = render_with_gl(task, backend, name, too_large);
    } else {
      // A photo with nothing over it at its own size is its decoded pixels: no GL.
      VNResult<bool> photo_only = task.finish_photo_only(*backend);
      if (!photo_only.ok())
        failed = photo_only.get_error();
      else if (!photo_only.value())
        failed = render_with_gl(task, backend, name, too_large);
    }
    if (!failed) bytes = std::move(task.image_data);
  }
  if (failed) return failed;
  if (store) {
    // Stored under spec_, not the local copy, so that find_cached_render finds it with the same
    // settings.
    if (VNErrorPtr error = this->store(bytes, spec_)) return VNError_CannotRenderImage::with_cause(name, error);
    if (step_listener_) step_listener_("write");
  }
  return bytes;
}

// Each way out must undo what was set up: destroySurface after a failed initialize, release and
// then destroySurface once it succeeded.
VNErrorPtr ExportRenderJob::render_with_gl(RenderingTask_DataBundle_UnsavedAnnotatedImage& task,
                                           const std::shared_ptr<OpenGLBackend>& backend,
                                           const std::string& name, const std::function<VNErrorPtr()>& too_large) {
  backend->createSurface();
  if (VNErrorPtr error = backend->initialize()) {
    backend->destroySurface();
    return VNError_CannotRenderImage::with_cause(name, error);
  }
  const RenderSpec& spec = task.get_spec();
  const int32_t max_side = backend->get_max_renderbuffer_size();
  // A limit of 0 or below counts as unknown and skips the check.
  if (max_side > 0 && (spec.output_width > max_side || spec.output_height > max_side)) {
    backend->release();
    backend->destroySurface();
    return too_large();
  }
  task.prepare_read_back(*backend);
  if (step_listener_) step_listener_("gl setup");
  // Elements over a photo drawn one to one need only the window they cover.
  VNResult<bool> composited = task.finish_composited(backend);
  VNErrorPtr failed = composited.ok() ? nullptr : composited.get_error();
  // The full render runs only when compositing reported that it does not apply; a real error from
  // it is returned as it is.
  if (composited.ok() && !composited.value()) failed = task.render(backend);
  // The GL can go now, since the encoded bytes are in the task's memory.
  backend->release();
  backend->destroySurface();
  if (step_listener_) step_listener_("gl release");
  return failed;
}

VNErrorPtr ExportRenderJob::store(const std::vector<uint8_t>& bytes, const RenderSpec& spec) {
  const std::string path = bundle_->make_export_render_path(spec.mime_type);
  VNResult<std::string> folder = bundle_->get_cache_directory();
  // Only the error matters here; the file path was already made above.
  if (!folder.ok()) return folder.get_error();
  VNResult<void> written = LocalFile::overwrite(Path(path), bytes);
  // A failed write may leave part of a file behind, so it is removed.
  if (written.get_error()) {
    (void)delete_file(Path(path)).get_error();
    return written.get_error();
  }
  if (VNErrorPtr error = bundle_->store_export_render(path, std::make_shared<RenderSpec>(spec))) {
    // No record names the image: it would never be found or removed.
    (void)delete_file(Path(path)).get_error();
    return error;
  }
  // Set only once both the file and its record exist, so cached_ never points to a half-stored
  // image.
  cached_render_path_ = path;
  cached_ = true;
  return nullptr;
}

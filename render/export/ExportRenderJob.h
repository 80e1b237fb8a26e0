#pragma once
// One export of an annotated image: an image export spec resolved for a data
// bundle, answered from the bundle's cache of export renders when an equal
// render is there, else rendered off-screen on the caller's thread and stored
// in that cache. Owned by its caller; not shared between threads.
//
// A job resolves the output size by canvas mode, the title and the company
// logo, and stores the render with its ".spec". ExportZIP packs renders,
// originals, detail images, audio notes, a PDF report and a folder archive,
// with names unique per level and a list of originals that could not be read.
// make_export_overlay_formatter gives a title "now", "image" and the image's
// "folder"; make_export_overlay_description is its help.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "library/export/ImageExportSpec.h"
#include "render/background/RenderSpec.h"

class DataBundle;
class OpenGLBackend;
class RenderingTask_DataBundle_UnsavedAnnotatedImage;
class VNLock;

class ExportRenderJob {
 public:
  // Makes the job's bundle and spec those given; the cached render is kept. Never fails.
  VNResult<void> prepare(std::shared_ptr<DataBundle> bundle, const ImageExportSpec& spec);
  // The path of a cached render with an equal spec and whether there is one;
  // the path is the job's old one when none is found.
  std::pair<std::string, bool> find_cached_render();
  // The encoded image: the cached render when it reads, else a new render that is stored.
  VNResult<std::vector<uint8_t>> get_image_data(const std::shared_ptr<OpenGLBackend>& backend,
                                                const std::shared_ptr<VNLock>& lock);
  // Renders the bundle with backend (its surface is made and destroyed here);
  // with store, the image and its ".spec" are added to the bundle's cache.
  // An output of more than kMaxOutputPixels, or with a side beyond the
  // back end's largest framebuffer, fails before anything is drawn. A photo
  // with nothing drawn over it at its own size is encoded from its decoded
  // pixels without any GL work (the same pixels a draw would give); one
  // with only elements over it draws just the window they cover and pastes
  // it into the decoded photo (a full draw's pixels, a level apart here and
  // there where the moved viewport rounds an edge differently). When GL
  // surely draws, the bundle opens beside the making of the context.
  VNResult<std::vector<uint8_t>> render(const std::shared_ptr<OpenGLBackend>& backend, bool store,
                                        const std::shared_ptr<VNLock>& lock);

  // Called with each step's name when it ends: the render's steps (see
  // RenderingTask_DataBundle), "gl setup", "gl release" and "write". For measurements.
  void set_step_listener(std::function<void(const char*)> listener) { step_listener_ = std::move(listener); }

  // The resolved settings.
  const RenderSpec& get_spec() const { return spec_; }
  const std::shared_ptr<DataBundle>& get_bundle() const { return bundle_; }
  // The cache file of this job's image, valid while is_cached().
  const std::string& get_cached_render_path() const { return cached_render_path_; }
  bool is_cached() const { return cached_; }

  // The output size for an image of width x height in the box box_width x
  // box_height, kept in aspect; enlarged only with enlarge. 0 x 0 for an
  // image without area.
  static std::pair<int32_t, int32_t> fit_size(int32_t width, int32_t height, int32_t box_width,
                                              int32_t box_height, bool enlarge);
  // Outputs wider or higher than this are drawn without supersampling.
  static constexpr int32_t kMaxSupersampledSide = 2048;
  // The most output pixels an export renders (1 GiB of RGBA).
  static constexpr int64_t kMaxOutputPixels = int64_t{1} << 28;

 private:
  VNErrorPtr store(const std::vector<uint8_t>& bytes, const RenderSpec& spec);
  // The GL part of render: surface, context, the size check, the task's
  // draw; name is the bundle's title for errors.
  VNErrorPtr render_with_gl(RenderingTask_DataBundle_UnsavedAnnotatedImage& task,
                            const std::shared_ptr<OpenGLBackend>& backend, const std::string& name,
                            const std::function<VNErrorPtr()>& too_large);

  std::shared_ptr<DataBundle> bundle_;
  RenderSpec spec_;
  std::string cached_render_path_;
  bool cached_ = false;
  std::function<void(const char*)> step_listener_;
};

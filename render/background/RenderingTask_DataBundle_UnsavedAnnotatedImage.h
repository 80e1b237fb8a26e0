#pragma once
// A data bundle rendered with an export's settings into encoded image bytes
// kept in memory; export jobs run it on their own thread, never queued.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "render/background/RenderingTask_DataBundle.h"

class RenderingTask_DataBundle_UnsavedAnnotatedImage : public RenderingTask_DataBundle {
 public:
  // lock: the export caller's lock on the bundle (may be null).
  RenderingTask_DataBundle_UnsavedAnnotatedImage(std::shared_ptr<DataBundle> bundle, const RenderSpec& spec,
                                                 std::shared_ptr<VNLock> lock);

  // Shows the company-logo overlay when the render settings ask for it.
  void setup_edit_core(EditCoreContext& context) override;
  // The output size times the supersampling factor.
  std::pair<double, double> get_render_size(EditCoreContext& context) override;
  // Fits the picture into the view with the render settings' fit mode.
  void fit_to_view(EditCoreContext& context, OpenGLBackend& backend) override;
  // Encodes into image_data; a JPEG gets the photo's EXIF data with the new
  // size, orientation 1 and the software name.
  [[nodiscard]] VNErrorPtr finish(const std::shared_ptr<BitmapImage>& bitmap, const Exif* exif) override;

  std::vector<uint8_t> image_data;  // the encoded image; empty until finish has run
};

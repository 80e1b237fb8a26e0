#pragma once
// The preview picture of a data bundle that the library browser shows:
// rendered at 640 x 512 with supersampling 2 and stored as a 320 x 256 JPEG
// "thumb-640x512.jpg" in the bundle's cache folder.

#include <cstdint>
#include <memory>
#include <utility>

#include "render/background/RenderingTask_DataBundle.h"

class RenderingTask_DataBundle_Thumbnail : public RenderingTask_DataBundle {
 public:
  // samples: the multisampling count; lock: the requester's "lock:thumbnail-rendering".
  RenderingTask_DataBundle_Thumbnail(std::shared_ptr<DataBundle> bundle, int32_t samples, std::shared_ptr<VNLock> lock);

  // True for another thumbnail task of the same path; sizes and samples are not compared.
  bool is_same_task(const RenderingTask& other) const override;
  // The render, then this run's record of it and the bundle's marker cleared.
  [[nodiscard]] VNErrorPtr render(const std::shared_ptr<OpenGLBackend>& backend) override;
  // Clears the marker and this run's record: a later lookup asks again.
  void on_dropped() override;

  // Company-logo overlay off.
  void setup_edit_core(EditCoreContext& context) override;
  // (640, 512).
  std::pair<double, double> get_render_size(EditCoreContext& context) override;
  // "fill" for pictures, "fit" for the blank canvas; logo off once more.
  void fit_to_view(EditCoreContext& context, OpenGLBackend& backend) override;
  // Just above the view (pixels): a JPEG is decoded at the eighth-step scale
  // that fits, which still gives the stored half-size thumbnail more than one
  // photo pixel per pixel, and nothing larger is decoded or uploaded.
  uint32_t get_decode_budget() const override { return 640u * 512u * 5u / 4u; }
  // Stores the bitmap as the bundle's JPEG thumbnail; exif is not used.
  [[nodiscard]] VNErrorPtr finish(const std::shared_ptr<BitmapImage>& bitmap, const Exif* exif) override;

  const int32_t render_width = 640;   // pixels
  const int32_t render_height = 512;  // pixels
};

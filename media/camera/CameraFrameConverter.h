#pragma once
// Turns mapped camera frames (YUYV or motion JPEG) into RGBA pictures of
// the frame's size. A picture handed out is never written again: a picture
// of the small pool is reused only while the pool holds its only reference
// and has the frame's size, so in the steady state two pictures serve every
// frame. Frames that are malformed, not positive or above the pixel cap
// give no picture, and so does a JPEG that claims more pixels than the
// cap. Not thread-safe: one owner.

#include <cstdint>
#include <memory>
#include <vector>

#include "media/camera/CameraFrame.h"

struct BitmapImage;
struct SwsContext;

class CameraFrameConverter {
 public:
  // max_pixels: the largest frame (width x height) converted.
  explicit CameraFrameConverter(uint64_t max_pixels);
  ~CameraFrameConverter();
  CameraFrameConverter(const CameraFrameConverter&) = delete;
  CameraFrameConverter& operator=(const CameraFrameConverter&) = delete;

  // The frame as an RGBA picture of its size; empty when nothing was converted.
  // For a JPEG only the rows and columns that the decoded image and the
  // frame share are copied; the rest of the picture is opaque black.
  std::shared_ptr<BitmapImage> convert(const CameraFrame& frame);

  // Pictures allocated so far (the pool's misses).
  int64_t allocations() const { return allocations_; }

 private:
  std::shared_ptr<BitmapImage> take_picture(int32_t width, int32_t height);
  bool convert_yuyv(const CameraFrame& frame, BitmapImage& picture);

  uint64_t max_pixels_;
  SwsContext* scaler_ = nullptr;  // kept for frames of one size
  std::vector<std::shared_ptr<BitmapImage>> pool_;
  int64_t allocations_ = 0;
};

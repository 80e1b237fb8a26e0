#pragma once
// A background whose current picture can be saved as a file.

#include <memory>

struct BitmapImage;

class BitmapImageProvider {
 public:
  virtual ~BitmapImageProvider() = default;
  // The picture as decoded now; empty when none is.
  virtual std::shared_ptr<BitmapImage> get_bitmap() = 0;
};

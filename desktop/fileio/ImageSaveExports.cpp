#include "desktop/fileio/ImageSaveExports.h"

namespace {

std::shared_ptr<ImageSaveExports>& installed() {
  static std::shared_ptr<ImageSaveExports> exports;
  return exports;
}

}  // namespace

ImageSaveExports::~ImageSaveExports() = default;

ImageSaveExports* ImageSaveExports::get_instance() { return installed().get(); }

void ImageSaveExports::set_instance(std::shared_ptr<ImageSaveExports> exports) { installed() = std::move(exports); }

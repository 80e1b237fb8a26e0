#include "desktop/render/ImageFileReading.h"

#include <limits>

#include "base/files/FileIO.h"

QImage read_image_file(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  if (!bytes.ok() || bytes.value().empty() || bytes.value().size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return QImage();
  QImage image;
  image.loadFromData(bytes.value().data(), static_cast<int>(bytes.value().size()));
  return image;
}

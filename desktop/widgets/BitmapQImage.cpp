#include "desktop/widgets/BitmapQImage.h"

#include <cstring>

#include "media/image/BitmapImage.h"

QImage bitmap_to_qimage(const std::shared_ptr<BitmapImage>& image) {
  if (!image || !image->data || image->format != PixelFormat::RGBA8 || image->width <= 0 || image->height <= 0)
    return QImage();
  QImage result(image->width, image->height, QImage::Format_RGBA8888);
  if (result.isNull()) return result;
  const size_t row_bytes = static_cast<size_t>(image->width) * 4;
  for (int32_t y = 0; y < image->height; ++y) std::memcpy(result.scanLine(y), image->row(y), row_bytes);
  return result;
}

#include "desktop/camera/CameraPlaceholder.h"

#include <cmath>
#include <cstring>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "editcore/graphics/textures/TexturePixelCap.h"
#include "media/image/BitmapImage.h"

static void init_camera_icon_resources() { Q_INIT_RESOURCE(icons); }

const QString CameraPlaceholder::kIcon = QStringLiteral(":/icons/imageselect/icon_add_livevideo.svg");

std::shared_ptr<BitmapImage> CameraPlaceholder::make(PixelSize size, const QString& icon) {
  static const bool resources = [] {
    init_camera_icon_resources();
    return true;
  }();
  (void)resources;
  if (size.width <= 0 || size.height <= 0) return nullptr;
  if (uint64_t(size.width) * uint64_t(size.height) > kMaxDecodePixels) return nullptr;
  // Bytes in R, G, B, A order, as the picture keeps them.
  QImage drawn(size.width, size.height, QImage::Format_RGBA8888);
  if (drawn.isNull()) return nullptr;
  drawn.fill(Qt::white);
  QSvgRenderer renderer(icon);
  const QSize natural = renderer.defaultSize();
  if (renderer.isValid() && natural.width() > 0 && natural.height() > 0) {
    const float scale = std::min(float(size.height) / float(natural.height()), float(size.width) / float(natural.width()));
    const float width = std::round(float(natural.width()) * scale);
    const float height = std::round(float(natural.height()) * scale);
    QPainter painter(&drawn);
    renderer.render(&painter, QRectF((float(size.width) - width) * 0.5f, (float(size.height) - height) * 0.5f, width, height));
  }
  VNResult<std::shared_ptr<BitmapImage>> made = BitmapImage::create(size.width, size.height, PixelFormat::RGBA8);
  if (made.get_error()) return nullptr;
  BitmapImage& picture = *made.value();
  for (int32_t y = 0; y < size.height; ++y) {
    uint8_t* row = picture.row(y);
    std::memcpy(row, drawn.constScanLine(y), size_t(size.width) * 4);
    for (int32_t x = 0; x < size.width; ++x) {
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = uint8_t((row[x * 4 + c] + 765) / 4);
    }
  }
  return made.value();
}

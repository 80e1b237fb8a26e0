/*
 * Paints in device pixels and sets the ratio only afterwards, since a pixmap that already carried
 * it would scale the painter's coordinates a second time: 80 logical pixels at ratio 1.25 give
 * 100.
 */
#include "desktop/setup/RenderSvgPixmap.h"

#include <cmath>

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

QPixmap render_svg_pixmap(const QWidget* widget, const QSize& size, const QString& path) {
  const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
  const int width = static_cast<int>(std::floor(size.width() * ratio + 0.5));
  const int height = static_cast<int>(std::floor(size.height() * ratio + 0.5));
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, width, height));
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

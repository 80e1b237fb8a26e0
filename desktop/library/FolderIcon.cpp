#include "desktop/library/FolderIcon.h"

#include <map>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "desktop/library/LibraryIcons.h"

namespace {

std::map<uint32_t, QIcon>& cache() {
  static std::map<uint32_t, QIcon> icons;
  return icons;
}
int renders = 0;

}  // namespace

QIcon make_tinted_folder_icon(uint32_t argb) {
  auto found = cache().find(argb);
  if (found != cache().end()) return found->second;
  init_library_icon_resources();
  QSvgRenderer renderer(QStringLiteral(":/icons/common/folder_outline_filled.svg"));
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
  image.fill(0);
  {
    QPainter painter(&image);
    renderer.render(&painter);
  }
  ++renders;
  const uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba(static_cast<int>(static_cast<uint32_t>(qRed(p)) * r / 255),
                      static_cast<int>(static_cast<uint32_t>(qGreen(p)) * g / 255),
                      static_cast<int>(static_cast<uint32_t>(qBlue(p)) * b / 255), qAlpha(p));
    }
  }
  QIcon icon(QPixmap::fromImage(image));
  // Bounded: a library with many colours starts over rather than grows.
  if (cache().size() > 20) cache().clear();
  cache().emplace(argb, icon);
  return icon;
}

int tinted_folder_icon_renders() { return renders; }

int tinted_folder_icon_cache_size() { return static_cast<int>(cache().size()); }

// Renders an SVG picture into a PNG or JPEG file of a given size; used by
// tools/render-brand.sh to make the icons and the banner from their sources.
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s input.svg output.(png|jpg) width height\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const bool jpeg = out.endsWith(".jpg", Qt::CaseInsensitive);
  QImage image(std::atoi(argv[3]), std::atoi(argv[4]), jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  image.fill(jpeg ? Qt::white : Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  if (!image.save(out, nullptr, jpeg ? 92 : -1)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

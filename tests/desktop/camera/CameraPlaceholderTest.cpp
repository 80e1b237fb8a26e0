// The live camera's placeholder: the icon fitted and centred on white, then
// paled, checked against the icon as this test renders it.

#include "desktop/camera/CameraPlaceholder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "media/image/BitmapImage.h"

namespace CameraPlaceholderTest {

int pale(int v) { return (v + 765) / 4; }

// The icon as drawn on white into rect of a width x height picture.
QImage reference(const QString& icon, int width, int height, const QRectF& rect) {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(Qt::white);
  QSvgRenderer renderer(icon);
  QPainter painter(&image);
  renderer.render(&painter, rect);
  return image;
}

// The largest channel difference between the placeholder and the paled reference.
int worst_difference(const BitmapImage& picture, const QImage& drawn) {
  int worst = 0;
  for (int y = 0; y < picture.height; ++y) {
    const uchar* want = drawn.constScanLine(y);
    const uint8_t* got = picture.row(y);
    for (int x = 0; x < picture.width * 4; ++x) {
      const int expected = x % 4 == 3 ? want[x] : pale(want[x]);
      worst = std::max(worst, std::abs(expected - int(got[x])));
    }
  }
  return worst;
}

TEST(CameraPlaceholder, TheIconFittedCentredAndPaled) {
  QTemporaryDir dir;
  const QString wide = dir.filePath("wide.svg");
  {
    QFile file(wide);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
               R"(<rect width="100" height="50" fill="#000000"/></svg>)");
  }
  QSvgRenderer product_icon(CameraPlaceholder::kIcon);
  ASSERT_TRUE(product_icon.isValid()) << "the program's icon resource";
  ASSERT_EQ(product_icon.defaultSize().width(), product_icon.defaultSize().height()) << "a square icon";
  struct Row {
    const char* name;
    QString icon;
    int width, height;
    QRectF drawn;
  };
  const Row rows[] = {
      {"square icon in a wide picture", CameraPlaceholder::kIcon, 1920, 1080, {420, 0, 1080, 1080}},
      {"square icon in a tall picture", CameraPlaceholder::kIcon, 60, 100, {0, 20, 60, 60}},
      {"wide icon in 640 x 480", wide, 640, 480, {0, 80, 640, 320}},
      {"odd sizes", wide, 7, 5, {0, 0.5, 7, 4}},
  };
  for (const Row& r : rows) {
    const std::shared_ptr<BitmapImage> picture = CameraPlaceholder::make({r.width, r.height}, r.icon);
    ASSERT_NE(picture, nullptr) << r.name;
    ASSERT_EQ(picture->width, r.width) << r.name;
    ASSERT_EQ(picture->height, r.height) << r.name;
    EXPECT_EQ(picture->format, PixelFormat::RGBA8);
    EXPECT_LE(worst_difference(*picture, reference(r.icon, r.width, r.height, r.drawn)), 1) << r.name;
  }
}

TEST(CameraPlaceholder, WhiteStaysAndTheIconsGreyIsPaled) {
  const std::shared_ptr<BitmapImage> picture = CameraPlaceholder::make({1920, 1080});
  ASSERT_NE(picture, nullptr);
  const QImage drawn = reference(CameraPlaceholder::kIcon, 1920, 1080, {420, 0, 1080, 1080});
  // Outside the icon's square: white, untouched by the paling.
  for (int x : {0, 419, 1500, 1919}) {
    const uint8_t* p = picture->row(540) + x * 4;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 255, 255, 255})) << x;
  }
  // The darkest pixel the icon draws, and the paled value of it.
  int darkest = 255, dx = 0, dy = 0;
  for (int y = 0; y < 1080; y += 3) {
    for (int x = 420; x < 1500; x += 3) {
      const int v = drawn.constScanLine(y)[x * 4];
      if (v < darkest) darkest = v, dx = x, dy = y;
    }
  }
  ASSERT_LT(darkest, 128) << "the icon draws in a dark grey";
  const uint8_t* p = picture->row(dy) + dx * 4;
  EXPECT_EQ(p[0], pale(darkest));
  EXPECT_EQ(p[1], pale(drawn.constScanLine(dy)[dx * 4 + 1]));
  EXPECT_EQ(p[3], 255);
  EXPECT_GE(p[0], 191) << "paled: never darker than a quarter grey";
}

TEST(CameraPlaceholder, SizesThatGiveNone) {
  for (PixelSize size : {PixelSize{0, 0}, PixelSize{-5, 10}, PixelSize{10, 0}, PixelSize{100000, 100000}})
    EXPECT_EQ(CameraPlaceholder::make(size), nullptr) << size.width << " x " << size.height;
}

}  // namespace CameraPlaceholderTest

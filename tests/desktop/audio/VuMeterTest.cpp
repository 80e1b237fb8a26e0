#include "desktop/audio/VuMeter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <vector>

namespace VuMeterTest {

void feed(VuMeter& m, std::vector<int16_t> block) {
  m.add_samples(block.data(), static_cast<int32_t>(block.size() * 2));
}

QImage paint(VuMeter& m) {
  QImage image(m.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  m.render(&image);
  return image;
}

TEST(VuMeterTest, Levels) {
  struct Case {
    const char* name;
    std::vector<int16_t> block;
    float level;
  };
  const Case cases[] = {
      {"empty block", {}, 0.0f},
      {"silence", {0, 0, 0}, 0.0f},
      {"at the floor", {128, -128}, 0.0f},
      {"one doubling above the floor", {256}, 0.125f},
      {"the loudest sample counts, either sign", {10, -1024, 300}, 0.375f},
      {"full scale", {-32768, 5}, 1.0f},
      {"just below full scale", {32767}, std::log(32767.0f / 128) / std::log(256.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuMeter m;
    feed(m, c.block);
    EXPECT_NEAR(m.level(), c.level, 1e-5);
  }
}

TEST(VuMeterTest, QuieterBlocksLeaveTheLevelAndItDecays) {
  VuMeter m;
  feed(m, {4096});
  const float loud = m.level();
  feed(m, {0});
  feed(m, {256});
  EXPECT_FLOAT_EQ(m.level(), loud);
  for (int i = 0; i < 34; ++i) m.decay();
  EXPECT_GT(m.level(), loud / 2);
  m.decay();
  EXPECT_LT(m.level(), loud / 2);
}

TEST(VuMeterTest, PeakIsHeldFiftyTicksAfterTheLastRise) {
  VuMeter m;
  feed(m, {1024});
  for (int i = 0; i < 20; ++i) m.decay();
  feed(m, {8192});  // a new rise restarts the hold
  const float peak = m.peak();
  EXPECT_EQ(m.hold_ticks(), 50);
  feed(m, {2048});  // quieter: no new peak
  EXPECT_FLOAT_EQ(m.peak(), peak);
  for (int i = 0; i < 50; ++i) m.decay();
  EXPECT_EQ(m.hold_ticks(), 0);
  EXPECT_FLOAT_EQ(m.peak(), peak);
  m.decay();
  EXPECT_EQ(m.peak(), 0.0f);
}

TEST(VuMeterTest, Painting) {
  VuMeter m;
  m.resize(200, 10);
  const int w = 200, h = 10;
  // At rest: frame and white inside, no bar, no peak.
  QImage rest = paint(m);
  EXPECT_EQ(rest.pixelColor(0, 0), QColor(Qt::darkGray));
  EXPECT_EQ(rest.pixelColor(w - 1, h - 1), QColor(Qt::darkGray));
  EXPECT_EQ(rest.pixelColor(1, 5), QColor(Qt::white));
  EXPECT_EQ(rest.pixelColor(w - 2, 5), QColor(Qt::white));

  struct Case {
    const char* name;
    int16_t sample;
    int bar_end;  // last bar pixel
    int peak_centre;
  };
  const Case cases[] = {
      // (w - 2) * 0.5 = 99; the peak line's centre is 99 + 1.
      {"half scale", 2048, 99, 100},
      // Full scale reaches w - 2; the peak line stops at w - 3, off the frame.
      {"full scale", -32768, w - 2, w - 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuMeter meter;
    meter.resize(w, h);
    feed(meter, {c.sample});
    const QImage image = paint(meter);
    EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::darkGray));
    // The bar starts green.
    const QColor first = image.pixelColor(1, 5);
    EXPECT_LT(first.red(), 10);
    EXPECT_GT(first.green(), 240);
    EXPECT_LT(first.blue(), 10);
    // The peak line, three blue pixels.
    for (int x = c.peak_centre - 1; x <= c.peak_centre + 1; ++x) EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::blue)) << x;
    EXPECT_NE(image.pixelColor(c.peak_centre - 2, 5), QColor(Qt::blue));
    // The bar alone, once the peak line has run out.
    const float level = meter.level();
    for (int i = 0; i < 51; ++i) meter.decay();
    meter.set_level(level);
    const QImage bar = paint(meter);
    const QColor end = bar.pixelColor(c.bar_end, 5);
    if (c.bar_end < w - 2) {
      // Mid scale ends yellow; white follows.
      EXPECT_GT(end.red(), 200);
      EXPECT_GT(end.green(), 200);
      EXPECT_EQ(bar.pixelColor(c.bar_end + 1, 5), QColor(Qt::white));
    } else {
      // Full scale ends red at the frame.
      EXPECT_GT(end.red(), 240);
      EXPECT_LT(end.green(), 20);
      EXPECT_EQ(bar.pixelColor(w - 1, 5), QColor(Qt::darkGray));
    }
  }
}

}  // namespace VuMeterTest

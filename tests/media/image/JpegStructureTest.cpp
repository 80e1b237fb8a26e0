// Telling JPEG files whose data ends early from complete ones, on files
// written by Qt's encoder, baseline and progressive.
#include "media/image/JpegStructure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace {

// A noisy picture, so that the coded data is most of the file.
std::vector<uint8_t> jpeg_bytes(bool progressive) {
  QImage image(160, 120, QImage::Format_RGB32);
  // The fixed seed gives the same picture on every run, so the encoded size and the places where
  // the cases cut it do not change between runs with the same encoder.
  uint32_t state = 12345;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // The unsigned product wraps modulo 2^32, which is well defined. The low bits of such a
      // generator repeat after a few steps, so the pixel takes the upper 24 bits by the shift.
      state = state * 1103515245u + 12345u;
      image.setPixel(x, y, 0xff000000u | (state >> 8));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct EndCase {
  const char* name;
  // Chooses the encoder's mode. A progressive file spreads the picture over several scans, so a
  // cut at 60 % can fall after scans that are already complete.
  bool progressive;
  // The file as tested, made from the complete one.
  std::vector<uint8_t> (*cut)(std::vector<uint8_t>);
  bool ends_early;
};

class JpegEnd : public testing::TestWithParam<EndCase> {};

TEST_P(JpegEnd, IsToldFromTheMarkers) {
  const std::vector<uint8_t> whole = jpeg_bytes(GetParam().progressive);
  // The cuts count on a file much longer than 30 bytes, since resizing to more than the size would
  // pad with zeros instead of cutting.
  ASSERT_GT(whole.size(), 2000u);
  // FF D9 is the end marker. The cases that drop one or two bytes hit exactly this pair only if
  // the encoder writes nothing after it.
  ASSERT_EQ(whole[whole.size() - 2], 0xFF);
  ASSERT_EQ(whole[whole.size() - 1], 0xD9);
  const std::vector<uint8_t> data = GetParam().cut(whole);
  EXPECT_EQ(jpeg_ends_early(data.data(), data.size()), GetParam().ends_early);
}

std::vector<uint8_t> keep(std::vector<uint8_t> v) { return v; }
std::vector<uint8_t> at(std::vector<uint8_t> v, size_t n) {
  v.resize(n);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegEnd,
    testing::Values(
        EndCase{"Complete", false, keep, false},
        EndCase{"CompleteProgressive", true, keep, false},
        EndCase{"CutInTheCodedData", false, [](std::vector<uint8_t> v) { return at(v, v.size() * 7 / 10); }, true},
        EndCase{"CutInALaterScan", true, [](std::vector<uint8_t> v) { return at(v, v.size() * 6 / 10); }, true},
        EndCase{"CutBeforeTheEndMarker", false, [](std::vector<uint8_t> v) { return at(v, v.size() - 2); }, true},
        EndCase{"CutInsideTheEndMarker", false, [](std::vector<uint8_t> v) { return at(v, v.size() - 1); }, true},
        EndCase{"CutInTheHeaders", false, [](std::vector<uint8_t> v) { return at(v, 30); }, true},
        EndCase{"OnlyTheStartMarker", false, [](std::vector<uint8_t> v) { return at(v, 2); }, true},
        EndCase{"TrailerAfterTheEnd", false,
                [](std::vector<uint8_t> v) {
                  // The trailer ends in FF C0, which looks like a frame header marker. What
                  // follows the end marker must not change the answer.
                  v.insert(v.end(), {0x00, 0x00, 'T', 'R', 'A', 'I', 'L', 0xFF, 0xC0});
                  return v;
                },
                false},
        EndCase{"NoJpegAtAll", false, [](std::vector<uint8_t>) { return std::vector<uint8_t>{0x89, 'P', 'N', 'G'}; },
                false},
        EndCase{"Nothing", false, [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }, false}),
    [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace

/*
 * Compares the writer's complete output with expected bytes: a text header of magic, size and
 * maximum value, followed by the bare samples. Colour images give P6 and grey ones P5. The rest
 * covers row padding, images without pixels and input that cannot be written.
 */
#include "media/image/ImageWriter_PPM.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

std::string text_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(PpmWriter, RgbaDropsAlpha) {
  auto img = BitmapImage::create(2, 1, PixelFormat::RGBA8).value();
  const uint8_t p[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(img->data, p, 8);
  ImageWriter_PPM writer;
  const auto out = writer.write(img, nullptr);
  // The header takes 11 bytes and the two pixels 3 each, as the alpha values 4 and 8 are left out.
  ASSERT_EQ(out.size(), 17u);
  EXPECT_EQ(text_of(out), std::string("P6\n2 1\n255\n") + "\x01\x02\x03\x05\x06\x07");
}

TEST(PpmWriter, GreyRowsSkipPadding) {
  // 3 pixels wide, rows 4 bytes apart.
  std::vector<uint8_t> buffer = {1, 2, 3, 99, 4, 5, 6, 99};
  auto img = std::make_shared<BitmapImage>();
  img->width = 3;
  img->height = 2;
  img->bytes_per_row = 4;
  img->format = PixelFormat::Grey8;
  img->data = buffer.data();
  ImageWriter_PPM writer;
  EXPECT_EQ(text_of(writer.write(img, nullptr)), std::string("P5\n3 2\n255\n") + "\x01\x02\x03\x04\x05\x06");
}

TEST(PpmWriter, EdgeCases) {
  ImageWriter_PPM writer;
  // A picture without width still gets its header, unlike an unknown format or a null image, which
  // give nothing.
  EXPECT_EQ(text_of(writer.write(BitmapImage::create(0, 5, PixelFormat::RGBA8).value(), nullptr)), "P6\n0 5\n255\n");
  EXPECT_TRUE(writer.write(BitmapImage::create(2, 2, PixelFormat(3)).value(), nullptr).empty());
  EXPECT_TRUE(writer.write(nullptr, nullptr).empty());
  auto img = BitmapImage::create(1200, 1, PixelFormat::Grey8).value();
  std::memset(img->data, 0, 1200);
  const auto before = writer.write(img, nullptr);
  writer.set_quality(3);
  EXPECT_EQ(writer.write(img, nullptr), before);
  // The width must appear as plain digits, without a thousands separator. The quality set above
  // changes nothing, since the format has no compression.
  EXPECT_EQ(text_of(before).substr(0, 11), "P5\n1200 1\n2");
}

}  // namespace

/*
 * Stores and reads RGBA pixels as four bytes in R, G, B, A order by shifting, so a colour such as
 * 0x11223344 means the same on a machine of either byte order. The image builders and the PNG
 * writer report failures through gtest. Callers keep x and y inside the image, because the pixel
 * helpers index the row directly.
 */
#include "TextureImages.h"

#include <gtest/gtest.h>

#include "media/image/ImageWriter.h"
#include "support/FsScratch.h"

std::shared_ptr<BitmapImage> tex_image(int32_t width, int32_t height, uint32_t colour) {
  auto made = BitmapImage::create(width, height, PixelFormat::RGBA8);
  EXPECT_TRUE(made.ok());
  if (!made.ok()) return nullptr;
  made.value()->fill(colour);
  return made.value();
}

uint32_t tex_pixel(const BitmapImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.row(y) + 4 * x;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void tex_set(BitmapImage& image, int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = image.row(y) + 4 * x;
  p[0] = uint8_t(colour >> 24);
  p[1] = uint8_t(colour >> 16);
  p[2] = uint8_t(colour >> 8);
  p[3] = uint8_t(colour);
}

void tex_write_png(const BitmapImage& image, const Path& path) {
  // The writer takes a shared pointer, which a const reference cannot supply.
  auto copy = image.clone();
  ASSERT_NE(copy, nullptr);
  const std::vector<uint8_t> bytes = ImageWriter::create_for_mime_type("image/png")->write(copy, nullptr);
  ASSERT_FALSE(bytes.empty());
  fs_write_text(path, std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<BitmapImage> tex_logo_on_white() {
  auto image = tex_image(16, 16, 0xFFFFFFFFu);
  image->fill_rect(3, 3, 13, 13, 0x2040C0FFu);
  for (int y = 5; y < 11; ++y) tex_set(*image, 6, y, 0xFFFFFFFFu);  // an "L"
  for (int x = 6; x < 10; ++x) tex_set(*image, x, 10, 0xFFFFFFFFu);
  return image;
}

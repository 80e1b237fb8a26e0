/*
 * Tests BitmapImage, a pixel buffer described by width, height, format and bytes per row, and the
 * function that makes export file names. Most tests build a small image through make or
 * numbered_rgba, run one operation, and look up single pixels through px. Operations such as
 * rotated, converted and clone return a new image, while mirroring, filling and pasting change the
 * image itself. Allocation is checked for its size limit as well as for the fields it leaves
 * behind when it fails.
 */
#include "media/image/BitmapImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/core/VNError_OutOfMemory.h"
#include "media/image/ExportFilename.h"

namespace {

// ASSERT macros work only in functions that return void, so a failure is recorded with EXPECT and
// the caller gets a null pointer.
std::shared_ptr<BitmapImage> make(int w, int h, PixelFormat f) {
  auto r = BitmapImage::create(w, h, f);
  EXPECT_TRUE(r.ok());
  return r.ok() ? r.value() : nullptr;
}

// Pixel (x, y) of an RGBA image numbered so that every pixel differs.
std::shared_ptr<BitmapImage> numbered_rgba(int w, int h) {
  // The largest image used here is 5 x 5, whose last byte is 10 * 24 + 3 = 243, so no value wraps
  // in a uint8_t. Alpha is at least 3, which the paste test relies on.
  auto img = make(w, h, PixelFormat::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) img->row(y)[4 * x + c] = uint8_t(10 * (y * w + x) + c);
  return img;
}

// Goes through row(), so it also holds for images whose rows have padding.
const uint8_t* px(const BitmapImage& img, int x, int y) {
  return img.row(y) + x * bytes_per_pixel(img.format);
}

TEST(BitmapImage, DefaultIsEmpty) {
  BitmapImage img;
  EXPECT_EQ(img.width, 0);
  EXPECT_EQ(img.height, 0);
  EXPECT_EQ(img.bytes_per_row, 0);
  EXPECT_EQ(int(img.format), 0);
  EXPECT_EQ(img.data, nullptr);
  EXPECT_FALSE(img.owns_data);
}

TEST(BitmapImage, CreateSetsTightRows) {
  // A format that is not known has 0 bytes per pixel. Creating such an image still succeeds, with
  // rows of 0 bytes.
  struct Case {
    PixelFormat format;
    int bpr;
  } cases[] = {{PixelFormat::RGBA8, 12}, {PixelFormat::Grey8, 3}, {PixelFormat(7), 0}};
  for (const auto& c : cases) {
    auto img = make(3, 2, c.format);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->bytes_per_row, c.bpr) << int(c.format);
    EXPECT_TRUE(img->owns_data);
  }
  EXPECT_EQ(bytes_per_pixel(PixelFormat::RGBA8), 4);
  EXPECT_EQ(bytes_per_pixel(PixelFormat::Grey8), 1);
  EXPECT_EQ(bytes_per_pixel(PixelFormat(0)), 0);
}

// Sizes whose 32-bit products would wrap are refused before any allocation.
TEST(BitmapImage, SizesThatDoNotFitAreRefusedWithTheByteCount) {
  // In 32 bits, 65536 * 65536 * 4 wraps to 0 and would pass as a tiny image. 32768 * 16384 * 4 is
  // exactly 2^31, one more than a signed 32-bit integer holds. The error carries the true count in
  // 64 bits.
  struct Case {
    const char* name;
    int32_t w, h;
    PixelFormat f;
    int64_t bytes;
  } cases[] = {
      {"row beyond 32 bits", 0x40000000, 1, PixelFormat::RGBA8, int64_t(0x40000000) * 4},
      {"wrapping product", 65536, 65536, PixelFormat::RGBA8, int64_t(65536) * 65536 * 4},
      {"exactly 2 GiB", 32768, 16384, PixelFormat::RGBA8, int64_t(1) << 31},
      {"65500 square grey", 65500, 65500, PixelFormat::Grey8, int64_t(65500) * 65500},
  };
  for (const auto& c : cases) {
    auto r = BitmapImage::create(c.w, c.h, c.f);
    ASSERT_FALSE(r.ok()) << c.name;
    auto* oom = dynamic_cast<const VNError_OutOfMemory*>(r.get_error().get());
    ASSERT_NE(oom, nullptr) << c.name;
    EXPECT_TRUE(oom->is_size_known()) << c.name;
    EXPECT_EQ(oom->get_bytes(), c.bytes) << c.name;
  }
  auto negative = BitmapImage::create(-1, 5, PixelFormat::RGBA8);
  EXPECT_FALSE(negative.ok());
  BitmapImage kept;
  // A refused allocation still leaves the requested width and height in the image. Callers must go
  // by the result or by data, not by the dimensions.
  EXPECT_FALSE(kept.allocate(65536, 65536, PixelFormat::RGBA8).ok());
  EXPECT_EQ(kept.width, 65536);
  EXPECT_EQ(kept.height, 65536);
  EXPECT_EQ(kept.data, nullptr);
  EXPECT_FALSE(kept.owns_data);
}

TEST(BitmapImage, AllocateReplacesTheBuffer) {
  BitmapImage img;
  ASSERT_TRUE(img.allocate(2, 2, PixelFormat::Grey8).ok());
  // The first buffer has 4 bytes and this image needs 20, so keeping the old one would make the
  // memset below overrun it.
  ASSERT_TRUE(img.allocate(5, 1, PixelFormat::RGBA8).ok());
  EXPECT_EQ(img.bytes_per_row, 20);
  std::memset(img.data, 1, 20);  // the sanitizer checks the buffer's size
}

TEST(BitmapImage, ConvertedBetweenFormats) {
  auto rgba = make(1, 1, PixelFormat::RGBA8);
  // 10 + 20 + 31 = 61, and 61 / 3 is 20 after truncation. The usual luma weights would give about
  // 18 and fail. The alpha of 0 does not affect the grey value.
  const uint8_t p[4] = {10, 20, 31, 0};
  std::memcpy(rgba->data, p, 4);
  auto grey = rgba->converted(PixelFormat::Grey8);
  ASSERT_TRUE(grey.ok());
  EXPECT_EQ(grey.value()->format, PixelFormat::Grey8);
  EXPECT_EQ(grey.value()->data[0], 20);

  auto g = make(1, 1, PixelFormat::Grey8);
  g->data[0] = 7;
  auto back = g->converted(PixelFormat::RGBA8);
  ASSERT_TRUE(back.ok());
  // The grey value goes into all three colours and alpha becomes opaque.
  EXPECT_EQ(std::vector<uint8_t>(back.value()->data, back.value()->data + 4), (std::vector<uint8_t>{7, 7, 7, 255}));

  auto same = rgba->converted(PixelFormat::RGBA8);
  ASSERT_TRUE(same.ok());
  // Converting to the same format still makes a copy with its own buffer.
  EXPECT_NE(same.value()->data, rgba->data);
  EXPECT_EQ(std::memcmp(same.value()->data, p, 4), 0);
}

TEST(BitmapImage, RotatedByQuarterTurns) {
  auto src = numbered_rgba(3, 2);
  // A turn by 90 is clockwise: (x, y) goes to (h - 1 - y, x). With h = 2, (0, 0) lands at (1, 0)
  // and (2, 1) at (0, 2). Two pixels are enough to tell a rotation from a mirrored result.
  struct Case {
    int degrees;
    int w, h;
    // where source pixel (0, 0) and (2, 1) land
    int x00, y00, x21, y21;
  } cases[] = {
      {0, 3, 2, 0, 0, 2, 1},
      {90, 2, 3, 1, 0, 0, 2},
      {180, 3, 2, 2, 1, 0, 0},
      {270, 2, 3, 0, 2, 1, 0},
      {45, 2, 3, 0, 2, 1, 0},  // any other value counts as 270
  };
  for (const auto& c : cases) {
    auto r = src->rotated(c.degrees);
    ASSERT_TRUE(r) << c.degrees;
    EXPECT_EQ(r->width, c.w) << c.degrees;
    EXPECT_EQ(r->height, c.h) << c.degrees;
    EXPECT_EQ(std::memcmp(px(*r, c.x00, c.y00), px(*src, 0, 0), 4), 0) << c.degrees;
    EXPECT_EQ(std::memcmp(px(*r, c.x21, c.y21), px(*src, 2, 1), 4), 0) << c.degrees;
  }
  // The same turn with one byte per pixel, where a fixed step of four would read the wrong pixels.
  auto grey = make(3, 1, PixelFormat::Grey8);
  grey->data[0] = 1, grey->data[1] = 2, grey->data[2] = 3;
  auto turned = grey->rotated(90);
  EXPECT_EQ(turned->width, 1);
  EXPECT_EQ(turned->height, 3);
  EXPECT_EQ(turned->row(2)[0], 3);
}

TEST(BitmapImage, DownscaleHalf) {
  // Each side is halved and rounded down, so a side of 1 becomes 0. That is still a successful
  // result, not an error.
  struct Case {
    int w, h, ow, oh;
  } cases[] = {{5, 5, 2, 2}, {1, 1, 0, 0}, {4, 1, 2, 0}, {2, 3, 1, 1}};
  for (const auto& c : cases) {
    auto src = numbered_rgba(c.w, c.h);
    auto r = src->downscale_half();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value()->width, c.ow);
    EXPECT_EQ(r.value()->height, c.oh);
  }
  // A grey 4 x 4 image: new(1, 1) = [1 2 1] over rows 1..3 of the columns
  // filtered horizontally over 1..3.
  auto g = make(4, 4, PixelFormat::Grey8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) g->row(y)[x] = uint8_t(16 * y + 4 * x);
  // Read before the call, because downscaling overwrites the source.
  const uint8_t p00 = g->row(0)[0];
  auto r = g->downscale_half();
  ASSERT_TRUE(r.ok());
  const BitmapImage& h = *r.value();
  // The first row and column have no full neighbourhood: the corner is taken over as it was, and
  // the next value in row 0 is filtered only horizontally.
  EXPECT_EQ(h.row(0)[0], p00);
  // Horizontal at k = 1 of row y: (4*1 + 2*4*2 + 4*3) / 4 + 16y = 8 + 16y.
  EXPECT_EQ(h.row(0)[1], 8);
  // Vertical at j = 1: ((8 + 16) + 2 * (8 + 32) + (8 + 48)) / 4 = 40.
  EXPECT_EQ(h.row(1)[1], 40);
  // This pixel was 16 + 4 = 20 before. It now holds the horizontal result 24, not the final 40, so
  // the vertical pass writes only to the new image. A caller that still needs the source must
  // clone it first.
  EXPECT_EQ(g->row(1)[1], 8 + 16);  // the source was filtered in place
}

TEST(BitmapImage, MirrorKeepsTheMiddlePixel) {
  auto img = numbered_rgba(3, 1);
  // Mirroring works in place, so the original order has to be saved first.
  auto before = img->clone();
  img->mirror_horizontally();
  EXPECT_EQ(std::memcmp(px(*img, 0, 0), px(*before, 2, 0), 4), 0);
  EXPECT_EQ(std::memcmp(px(*img, 1, 0), px(*before, 1, 0), 4), 0);
  EXPECT_EQ(std::memcmp(px(*img, 2, 0), px(*before, 0, 0), 4), 0);
}

TEST(BitmapImage, FillRectInsideAndClipped) {
  struct Case {
    // The right and bottom edges are exclusive: 1..3 by 1..2 covers 2 * 1 = 2 pixels. Reversed
    // edges are not swapped and fill nothing.
    const char* name;
    int x0, y0, x1, y1;
    int changed;  // pixels set
  } cases[] = {
      {"inside", 1, 1, 3, 2, 2},
      {"empty width", 2, 0, 2, 4, 0},
      {"reversed", 3, 0, 1, 4, 0},
      {"past every edge", -5, -5, 100, 100, 16},
      {"outside", 10, 10, 20, 20, 0},
  };
  for (const auto& c : cases) {
    auto img = make(4, 4, PixelFormat::RGBA8);
    img->fill(0);
    img->fill_rect(c.x0, c.y0, c.x1, c.y1, 0x11223344);
    int changed = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t* p = px(*img, x, y);
        // The colour is given as 0xRRGGBBAA, so its highest byte is stored first.
        if (p[0] == 0x11 && p[1] == 0x22 && p[2] == 0x33 && p[3] == 0x44) ++changed;
      }
    EXPECT_EQ(changed, c.changed) << c.name;
  }
  auto img = make(2, 2, PixelFormat::RGBA8);
  // Filled with ones first, so that the zeros below must come from fill(0) and not from a fresh
  // buffer.
  img->fill(0xFFFFFFFF);
  img->fill(0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(img->data[i], 0);
}

TEST(BitmapImage, PasteInsideAndClipped) {
  auto source = numbered_rgba(2, 2);
  // The 2 x 2 source is cut at the 4 x 3 target. At x = 3 only its left column fits, and at y = -1
  // only its lower row, so two pixels remain in each case.
  struct Case {
    const char* name;
    int x, y;
    int copied;
  } cases[] = {{"inside", 1, 1, 4}, {"over the right edge", 3, 0, 2}, {"above the top", 0, -1, 2},
               {"far outside", 9, 9, 0}, {"far negative", -9, 0, 0}};
  for (const auto& c : cases) {
    auto target = make(4, 3, PixelFormat::RGBA8);
    target->fill(0);
    target->paste(*source, c.x, c.y);
    int copied = 0;
    // The target starts with alpha 0 and the source has no pixel with alpha 0, so a nonzero alpha
    // marks a copied pixel.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        if (px(*target, x, y)[3] != 0) ++copied;
    EXPECT_EQ(copied, c.copied) << c.name;
  }
  auto target = make(4, 3, PixelFormat::RGBA8);
  target->fill(0);
  target->paste(*source, 1, 1);
  // Target (2, 2) minus the paste position (1, 1) is source (1, 1).
  EXPECT_EQ(std::memcmp(px(*target, 2, 2), px(*source, 1, 1), 4), 0);
}

TEST(BitmapImage, CloneOfPaddedRowsIsTight) {
  auto wide = make(4, 2, PixelFormat::Grey8);
  for (int i = 0; i < 8; ++i) wide->data[i] = uint8_t(i + 1);
  // View the 4-byte rows as 3-pixel rows with one byte of padding.
  BitmapImage padded;
  padded.width = 3;
  padded.height = 2;
  padded.bytes_per_row = 4;
  padded.format = PixelFormat::Grey8;
  // The view borrows the buffer and leaves owns_data false, so wide remains the owner and must
  // outlive it.
  padded.data = wide->data;
  auto c = padded.clone();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->bytes_per_row, 3);
  // The values 4 and 8 are the padding bytes and must not be copied.
  EXPECT_EQ(std::vector<uint8_t>(c->data, c->data + 6), (std::vector<uint8_t>{1, 2, 3, 5, 6, 7}));
}

TEST(BitmapImage, GreyAndTransparency) {
  auto g = make(2, 1, PixelFormat::Grey8);
  g->fill(0);
  // In a grey image the value 0 is black, not transparent.
  EXPECT_TRUE(g->is_grey());
  EXPECT_FALSE(g->has_transparency());

  auto rgba = make(2, 1, PixelFormat::RGBA8);
  const uint8_t pixels[8] = {5, 5, 5, 0, 9, 9, 9, 255};
  std::memcpy(rgba->data, pixels, 8);
  // Only the colour bytes count here; the alpha values 0 and 255 differ without making the image
  // coloured.
  EXPECT_TRUE(rgba->is_grey());
  EXPECT_TRUE(rgba->has_transparency());
  rgba->data[1] = 6;
  rgba->data[3] = 255;
  EXPECT_FALSE(rgba->is_grey());
  EXPECT_FALSE(rgba->has_transparency());
  // With no pixels there is none that could be coloured.
  EXPECT_TRUE(make(0, 0, PixelFormat::RGBA8)->is_grey());
}

TEST(ExportFilename, TitleAndSuffixMadeValid) {
  // The colon and the space after it become a single underscore, and the slash becomes another.
  // The suffix is passed without its dot.
  EXPECT_EQ(make_export_filename("Plan: A/B", "pdf"), "Plan_A_B.pdf");
  EXPECT_EQ(make_export_filename("~home", "jpg"), "_home.jpg");
}

}  // namespace

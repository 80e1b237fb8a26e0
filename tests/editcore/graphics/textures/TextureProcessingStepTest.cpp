/*
 * Checks the three texture processing steps: conversion to RGBA, background removal and the
 * outline border. The border step is compared on random images with a slow, direct reference
 * implementation, and then on fixed cases whose sizes and pixels can be worked out by hand.
 * Several tests also pin down whether a step returns the image it was given or a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "TextureImages.h"
#include "base/core/VNError_OutOfMemory.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/graphics/textures/TextureProcessingStep_ConvertToRGBA.h"

namespace {

// The outline rule as written: measure the margins, extend, then border-size
// rounds over two buffers that take turns, each painting transparent pixels
// next to a pixel with alpha other than 0 in the other buffer.
std::shared_ptr<BitmapImage> reference_border(std::shared_ptr<BitmapImage> image, int32_t n, bool extend,
                                              uint32_t colour) {
  // No border means no change of canvas either, even when extend is set.
  if (n == 0) return image;
  auto alpha = [](const BitmapImage& im, int32_t x, int32_t y) { return im.row(y)[4 * x + 3]; };
  if (extend) {
    const int32_t w = image->width, h = image->height;
    auto column_clear = [&](int32_t x) {
      for (int32_t y = 0; y < h; ++y)
        if (alpha(*image, x, y)) return false;
      return true;
    };
    auto row_clear = [&](int32_t y) {
      for (int32_t x = 0; x < w; ++x)
        if (alpha(*image, x, y)) return false;
      return true;
    };
    // Clear columns and rows on each side, counted up to n at most. A fully transparent image
    // counts from both sides: at 2 x 2 with n = 3 all four margins are 2.
    int32_t l = 0, r = 0, t = 0, b = 0;
    while (l < std::min(w, n) && column_clear(l)) ++l;
    while (r < std::min(w, n) && column_clear(w - 1 - r)) ++r;
    while (t < std::min(h, n) && row_clear(t)) ++t;
    while (b < std::min(h, n) && row_clear(h - 1 - b)) ++b;
    if (std::min(l, r) < n || std::min(t, b) < n) {
      // Every margin becomes exactly n. A 12 x 12 image with margins of 1 and n = 3 grows to 12 +
      // 6 - 1 - 1 = 16, and its pixels move by 3 - 1 = 2. As l, r, t and b never exceed n, the
      // offsets are not negative and no pixel is cut off.
      auto big = tex_image(w + 2 * n - l - r, h + 2 * n - t - b, 0);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) tex_set(*big, x + n - l, y + n - t, tex_pixel(*image, x, y));
      image = big;
    }
  }
  // Both buffers start out equal. Reading one while writing the other keeps a pixel painted in
  // this round from spreading further in the same round.
  std::shared_ptr<BitmapImage> src = image, dst = image->clone();
  for (int32_t round = 0; round < n; ++round) {
    for (int32_t y = 0; y < dst->height; ++y)
      for (int32_t x = 0; x < dst->width; ++x) {
        // Content and pixels already painted with visible alpha keep their colour. The test reads
        // dst, which can lag behind src, so a ring painted into src last round is painted here
        // again.
        if (alpha(*dst, x, y) != 0) continue;
        const bool next = (x > 0 && alpha(*src, x - 1, y)) || (x + 1 < src->width && alpha(*src, x + 1, y)) ||
                          (y > 0 && alpha(*src, x, y - 1)) || (y + 1 < src->height && alpha(*src, x, y + 1));
        if (next) tex_set(*dst, x, y, colour);
      }
    // After the swap src holds the newest round, which is why src is returned.
    std::swap(src, dst);
  }
  return src;
}

bool same_pixels(const BitmapImage& a, const BitmapImage& b) {
  // Sizes are compared first, because the loops read b within the bounds of a.
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x)
      if (tex_pixel(a, x, y) != tex_pixel(b, x, y)) return false;
  return true;
}

}  // namespace

TEST(ConvertToRGBA, KeepsRgbaAndConvertsGrey) {
  TextureProcessingStep_ConvertToRGBA step;
  auto rgba = tex_image(2, 2, 0x11223344u);
  // Comparing shared pointers compares identity: an RGBA image has to come back as the same
  // object, not as an equal copy.
  EXPECT_EQ(step.process(rgba), rgba);
  EXPECT_EQ(step.process(nullptr), nullptr);

  auto grey = BitmapImage::create(3, 1, PixelFormat::Grey8);
  ASSERT_TRUE(grey.ok());
  for (int x = 0; x < 3; ++x) grey.value()->data[x] = uint8_t(x * 100);
  auto out = step.process(grey.value());
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, grey.value());
  EXPECT_EQ(out->format, PixelFormat::RGBA8);
  // The multiplication copies the grey value into R, G and B and the sum adds full alpha: 100 is
  // 0x64 and becomes 0x646464FF.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(tex_pixel(*out, x, 0), uint32_t(x * 100) * 0x01010100u + 0xFF);
  EXPECT_EQ(step.adjust_size({7, 9}), std::make_pair(7, 9));
}

TEST(AutoRemoveBackground, WhiteRectangleLosesEveryWhitePixel) {
  auto logo = tex_logo_on_white();
  // This pixel lies inside the blue square and differs from the background in its lowest bit, so
  // it survives only if all 32 bits are compared.
  tex_set(*logo, 4, 4, 0xFFFFFFFEu);  // white that differs only in alpha
  TextureProcessingStep_AutoRemoveBackground step;
  auto out = step.process(logo);
  // The step edits the image in place and returns the same pointer.
  EXPECT_EQ(out, logo);
  // Only alpha is cleared; the colour bytes stay white.
  EXPECT_EQ(tex_pixel(*out, 0, 0), 0xFFFFFF00u);
  EXPECT_EQ(tex_pixel(*out, 6, 7), 0xFFFFFF00u);  // the letters inside went too
  EXPECT_EQ(tex_pixel(*out, 4, 4), 0xFFFFFFFEu);
  EXPECT_EQ(tex_pixel(*out, 5, 5), 0x2040C0FFu);
}

TEST(AutoRemoveBackground, EdgeColourCounts) {
  // As numbers A < B < C, which settles ties. In inner_ignored A and B each have four of the eight
  // edge pixels, so A wins.
  const uint32_t A = 0x000000FFu, B = 0x0000FFFFu, C = 0xFF0000FFu;
  struct Case {
    const char* name;
    int32_t w, h;
    std::vector<uint32_t> pixels;  // row by row
    uint32_t background;
  } cases[] = {
      // Two each on the edge: the smaller value wins, whatever the order.
      {"tie", 2, 2, {C, B, B, C}, B},
      {"tie_reversed", 2, 2, {B, C, C, B}, B},
      // One pixel wide: the middle rows count twice, the ends once: A 2, C 2+2.
      {"one_wide", 1, 4, {A, C, C, A}, C},
      // One pixel high: every pixel is in the top and the bottom row.
      {"one_high", 3, 1, {C, A, C}, C},
      {"single_pixel", 1, 1, {B}, B},
      // The inner pixel of 3 x 3 is not on the edge.
      {"inner_ignored", 3, 3, {A, A, B, A, C, B, B, B, A}, A},
  };
  for (const auto& c : cases) {
    auto image = tex_image(c.w, c.h, 0);
    for (int32_t i = 0; i < c.w * c.h; ++i) tex_set(*image, i % c.w, i / c.w, c.pixels[size_t(i)]);
    EXPECT_EQ(TextureProcessingStep_AutoRemoveBackground::edge_colour(*image), c.background) << c.name;
    // The return value can be dropped because the image itself is changed.
    TextureProcessingStep_AutoRemoveBackground().process(image);
    for (int32_t i = 0; i < c.w * c.h; ++i) {
      const uint32_t was = c.pixels[size_t(i)];
      EXPECT_EQ(tex_pixel(*image, i % c.w, i / c.w), was == c.background ? was & 0xFFFFFF00u : was) << c.name;
    }
  }
}

TEST(AutoBorder, MatchesTheRoundByRoundRuleOnRandomImages) {
  // The standard fixes the output of mt19937 for a given seed, and plain remainders avoid the
  // library-dependent distributions, so a reported trial number leads to the same image
  // everywhere.
  std::mt19937 random(26);
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t w = 1 + int32_t(random() % 12);
    const int32_t h = 1 + int32_t(random() % 12);
    // Runs from 0 to 6 on sides of 1 to 12, so the border is sometimes wider than the image.
    const int32_t n = int32_t(random() % 7);
    const bool extend = random() % 2;
    // About a third of the trials use a colour with alpha 0, whose painted pixels cannot start
    // another ring.
    const uint32_t colour = (random() % 3 == 0) ? 0x12345600u : 0xFF8000FFu;
    auto image = tex_image(w, h, 0);
    // Between 1 and 8 sixteenths of the pixels get content, from nearly empty to about half full.
    const int density = 1 + int(random() % 8);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Transparent pixels carry colour bytes too, and some content is half transparent.
        const uint32_t rgb = uint32_t(random()) & 0xFFFFFF00u;
        const uint32_t a = int(random() % 16) < density ? (random() % 2 ? 255u : 1u + random() % 254) : 0u;
        tex_set(*image, x, y, rgb | a);
      }
    // Each side gets its own clone, since either may write to the image it receives.
    auto expected = reference_border(image->clone(), n, extend, colour);
    auto got = TextureProcessingStep_AutoBorder(n, extend, colour).process(image->clone());
    ASSERT_NE(got, nullptr);
    ASSERT_TRUE(same_pixels(*got, *expected))
        << "trial " << trial << ": " << w << "x" << h << " n=" << n << " extend=" << extend;
  }
}

TEST(AutoBorder, Cases) {
  // The outline reaches every pixel within n steps across or down. In square_in_margin the content
  // moves to 3..12, so (2, 2) is 1 + 1 = 2 steps away and painted, while (1, 1) is 2 + 2 = 4 steps
  // away and stays clear with n = 3.
  struct Case {
    const char* name;
    int32_t w, h;
    int32_t x0, y0, x1, y1;  // opaque content rectangle (empty: none)
    int32_t n;
    uint32_t colour;
    int32_t out_w, out_h;
    std::vector<std::pair<int32_t, int32_t>> painted, clear;  // pixels of the result
  } cases[] = {
      {"square_in_margin", 12, 12, 1, 1, 11, 11, 3, 0x00FF00FFu, 16, 16,
       {{0, 5}, {2, 2}, {1, 3}, {15, 8}, {5, 0}},
       {{0, 0}, {1, 1}, {0, 2}, {15, 15}, {14, 14}}},
      {"all_transparent_large_enough", 6, 6, 0, 0, 0, 0, 3, 0x00FF00FFu, 6, 6, {}, {{0, 0}, {3, 3}}},
      // Smaller than the border: the canvas grows, but nothing is painted.
      {"all_transparent_small", 2, 2, 0, 0, 0, 0, 3, 0x00FF00FFu, 4, 4, {}, {{0, 0}, {3, 3}}},
      {"zero", 4, 4, 1, 1, 3, 3, 0, 0x00FF00FFu, 4, 4, {}, {{0, 0}}},
      {"negative", 4, 4, 1, 1, 3, 3, -2, 0x00FF00FFu, 4, 4, {}, {{0, 0}}},
      {"one_pixel", 1, 1, 0, 0, 1, 1, 2, 0x00FF00FFu, 5, 5, {{2, 0}, {1, 1}, {0, 2}}, {{0, 0}, {4, 4}}},
      // Larger than the image: the canvas takes the whole outline.
      {"larger_than_image", 3, 2, 0, 0, 3, 2, 5, 0x00FF00FFu, 13, 12, {{0, 5}, {5, 0}}, {{0, 0}, {12, 11}}},
  };
  for (const auto& c : cases) {
    auto image = tex_image(c.w, c.h, 0);
    image->fill_rect(c.x0, c.y0, c.x1, c.y1, 0x804020FFu);
    auto out = TextureProcessingStep_AutoBorder(c.n, true, c.colour).process(image);
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(out->width, c.out_w) << c.name;
    EXPECT_EQ(out->height, c.out_h) << c.name;
    for (auto [x, y] : c.painted) EXPECT_EQ(tex_pixel(*out, x, y), c.colour) << c.name << " " << x << "," << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(tex_pixel(*out, x, y), 0u) << c.name << " " << x << "," << y;
    // adjust_size reports the input size unchanged, even in the cases where process returns a
    // larger canvas.
    EXPECT_EQ(TextureProcessingStep_AutoBorder(c.n, true, c.colour).adjust_size({c.w, c.h}),
              std::make_pair(c.w, c.h));
  }
}

TEST(AutoBorder, ColourWithoutAlphaRecoloursOnlyTheFirstRing) {
  auto image = tex_image(9, 9, 0);
  tex_set(*image, 4, 4, 0xFFFFFFFFu);
  // With extend off the canvas keeps its size, so the coordinates below are those of the input.
  auto out = TextureProcessingStep_AutoBorder(3, false, 0xAABBCC00u).process(image);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(tex_pixel(*out, 3, 4), 0xAABBCC00u);
  EXPECT_EQ(tex_pixel(*out, 4, 5), 0xAABBCC00u);
  // Two steps from the content: it could be reached only through the first ring, whose alpha of 0
  // does not count as a neighbour.
  EXPECT_EQ(tex_pixel(*out, 2, 4), 0u);
  EXPECT_EQ(tex_pixel(*out, 3, 3), 0u);
}

TEST(AutoBorder, CanvasSizesBeyondTheCapFail) {
  // Only the sizes are looked at before the allocation: no pixel memory needed.
  struct Case {
    const char* name;
    int32_t w, h, left, top, right, bottom;
  } cases[] = {
      {"width_wraps_32_bits", INT32_MAX - 1, 1, 20, 0, 20, 0},
      {"height_wraps_32_bits", 1, INT32_MAX, 0, 5, 0, 5},
      {"beyond_pixel_cap", 16000, 16000, 1, 1, 1, 1},
  };
  // The first two cases exceed INT32_MAX once the margins are added. The third gives 16002 x
  // 16002, about 256 million pixels, which fits in 32 bits and so has to be refused by the cap
  // itself.
  for (const auto& c : cases) {
    BitmapImage image;
    image.width = c.w;
    image.height = c.h;
    image.format = PixelFormat::RGBA8;
    auto out = TextureProcessingStep_AutoBorder::add_transparent_margins(image, c.left, c.top, c.right, c.bottom);
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_NE(dynamic_cast<const VNError_OutOfMemory*>(out.get_error().get()), nullptr) << c.name;
  }
  // A canvas that fits is transparent black around the copied pixels.
  auto small = tex_image(2, 1, 0x11223344u);
  // The margins come in the order left, top, right, bottom: the width is 1 + 2 + 3 = 6 and the
  // height 2 + 1 + 0 = 3, with the source pixels at x 1..2 of row 2.
  auto out = TextureProcessingStep_AutoBorder::add_transparent_margins(*small, 1, 2, 3, 0);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value()->width, 6);
  EXPECT_EQ(out.value()->height, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(tex_pixel(*out.value(), x, y), (y == 2 && (x == 1 || x == 2)) ? 0x11223344u : 0u) << x << "," << y;
}

// A null image stands for an empty one, and these steps hand it back as null.
TEST(TextureSteps, EmptyImageStaysEmpty) {
  EXPECT_EQ(TextureProcessingStep_AutoRemoveBackground().process(nullptr), nullptr);
  EXPECT_EQ(TextureProcessingStep_AutoBorder(3, true, 0xFFu).process(nullptr), nullptr);
}

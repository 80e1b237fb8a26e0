/*
 * Follows a glyph from its FreeType bitmap through the cached textures to the drawn quads, with a
 * host that keeps everything in memory. A glyph holds one pyramid of textures for each outline
 * width, and a request picks a level by pixel size, building and uploading levels that are not
 * there yet. Drawing strings and paragraphs goes through the same cache and leaves quads in the
 * host. Levels stay until the resources are released, so what a request returns can depend on the
 * requests before it. The bitmap functions are also tested alone, on faces opened directly.
 */
#include "editcore/graphics/text/GLFontManager.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <limits>
#include <random>

#include "MemoryGlyphHost.h"
#include "editcore/support/TestFonts.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/GLFontTexture.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/graphics/text/GLTexturePyramid.h"
#include "editcore/graphics/text/GlyphBitmaps.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

using namespace test_fonts;

std::vector<double> sizes(const GLTexturePyramid& pyramid) {
  std::vector<double> out;
  for (const auto& level : pyramid.levels) out.push_back(level->pixel_size);
  return out;
}

class GlyphCache : public ::testing::Test {
 protected:
  GlyphCache() { add_editor_fonts(fonts); }
  // Members are built in the order of their declaration, so the host must stand before the manager
  // that receives it. The constructor body adds the fonts after both exist.
  std::shared_ptr<MemoryGlyphHost> host = std::make_shared<MemoryGlyphHost>();
  GLFontManager fonts{host};
};

TEST_F(GlyphCache, LevelChoiceAndGrowth) {
  struct Request {
    int grow;
    double px;
  };
  struct Case {
    const char* name;
    std::vector<Request> requests;  // the last one is checked
    std::vector<double> levels;
    double drawn;
  };
  // Levels double from 16. A first request builds them up to the one it needs, and later requests
  // extend the pyramid only with the growth flag: 600 after 100 reaches 512 with it and stays at
  // 128 without. 1000 pixels also stop at 512. The level drawn is not always the next larger one:
  // 20 pixels still use 16, while 22.7 already use 32.
  const Case cases[] = {
      {"100 pixels", {{0, 100}}, {16, 32, 64, 128}, 128},
      {"10 pixels", {{0, 10}}, {16}, 16},
      {"1000 pixels with growth", {{1, 1000}}, {16, 32, 64, 128, 256, 512}, 512},
      {"600 on 16..128 with growth", {{0, 100}, {1, 600}}, {16, 32, 64, 128, 256, 512}, 512},
      {"600 on 16..128 without growth", {{0, 100}, {0, 600}}, {16, 32, 64, 128}, 128},
      {"smaller request on a grown pyramid", {{0, 100}, {0, 20}}, {16, 32, 64, 128}, 16},
      {"exactly at the bound", {{0, 100}, {0, 22.7}}, {16, 32, 64, 128}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Levels left by the previous case would change the result of this one, so each case starts
    // from an empty cache and fetches the glyph afterwards.
    fonts.release_gl_resources();
    auto glyph = fonts.getGlyph('A');
    std::shared_ptr<GLFontTexture> texture;
    for (const Request& r : c.requests) texture = glyph->texture_for(r.grow, r.px, 0.0);
    ASSERT_TRUE(texture);
    // Pyramid 0 is the one without an outline.
    EXPECT_EQ(sizes(*glyph->pyramids[0]), c.levels);
    EXPECT_EQ(texture->pixel_size, c.drawn);
  }
}

TEST_F(GlyphCache, OutlineWidthsSharePyramidsWithinTolerance) {
  auto glyph = fonts.getGlyph('A');
  glyph->texture_for(0, 40, 0.1);
  glyph->texture_for(0, 40, 0.104);
  // One plain pyramid and one for width 0.1. The width 0.104 is 0.004 away and shares it, while
  // 0.106 is 0.006 away and gets a third.
  EXPECT_EQ(glyph->pyramids.size(), 2u);
  glyph->texture_for(0, 40, 0.106);
  EXPECT_EQ(glyph->pyramids.size(), 3u);
  // The outline levels filled the plain pyramid too.
  EXPECT_EQ(sizes(*glyph->pyramids[0]), (std::vector<double>{16, 32}));
  EXPECT_EQ(sizes(*glyph->pyramids[1]), (std::vector<double>{16, 32}));
}

TEST_F(GlyphCache, TextureRecordsAndUseStamp) {
  // The stamp is set before the textures are requested, since they take the manager's value at
  // that time.
  fonts.setUseStamp(7);
  auto glyph = fonts.getGlyph('H');
  auto plain = glyph->texture_for(0, 32, 0.0);
  auto ring = glyph->texture_for(0, 32, 0.1);
  ASSERT_TRUE(plain && ring);
  EXPECT_EQ(plain->use_stamp, 7);
  EXPECT_EQ(ring->use_stamp, 7);
  const int n = 4;  // 0.1 x 32 = 3.2 pixels, rounded up
  // A texture is its bitmap with one clear pixel on each side, so a 20 by 24 bitmap fills 22 by
  // 26. The left edge moves one pixel left and the top one up; top values grow upwards, hence the
  // plus.
  EXPECT_EQ(plain->width, plain->bitmap_width + 2);
  EXPECT_EQ(plain->height, plain->bitmap_rows + 2);
  EXPECT_EQ(plain->left_offset, plain->bitmap_left - 1);
  EXPECT_EQ(plain->top_offset, plain->bitmap_top + 1);
  // The ring adds 4 pixels on each side: the same 20 by 24 bitmap becomes 28 by 32, in a texture
  // of 30 by 34. The larger offsets keep the ring centred on the glyph when both are drawn at one
  // pen position.
  EXPECT_EQ(ring->bitmap_width, plain->bitmap_width + 2 * n);
  EXPECT_EQ(ring->bitmap_rows, plain->bitmap_rows + 2 * n);
  EXPECT_EQ(ring->width, plain->width + 2 * n);
  EXPECT_EQ(ring->height, plain->height + 2 * n);
  EXPECT_EQ(ring->left_offset, plain->bitmap_left - n - 1);
  EXPECT_EQ(ring->top_offset, plain->bitmap_top + n + 1);
  EXPECT_EQ(ring->bitmap_left, plain->bitmap_left - n);
  EXPECT_EQ(ring->bitmap_top, plain->bitmap_top + n);
  // An outline does not change the spacing of the text.
  EXPECT_EQ(ring->advance_x, plain->advance_x);
  // The uploaded bytes are the bitmaps' sizes.
  EXPECT_EQ(host->textures.at(plain->name).width, plain->width);
  EXPECT_EQ(host->textures.at(ring->name).height, ring->height);
}

TEST_F(GlyphCache, RingsAroundGlyphsNeverUnderThem) {
  auto glyph = fonts.getGlyph('O');
  auto plain_texture = glyph->texture_for(0, 64, 0.0);
  auto ring_texture = glyph->texture_for(0, 64, 0.1);
  const auto& plain = host->textures.at(plain_texture->name);
  const auto& ring = host->textures.at(ring_texture->name);
  // The extent is taken from the textures themselves: 0.1 x 64 = 6.4 pixels, rounded up to 7,
  // makes the ring 14 wider.
  const int n = (ring.width - plain.width) / 2;
  int covered = 0, halo = 0;
  for (int y = 1; y + 1 < plain.height; ++y)
    for (int x = 1; x + 1 < plain.width; ++x) {
      auto at = [&](int xx, int yy) { return plain.pixels[yy * plain.width + xx]; };
      // Only pixels that are opaque together with their four neighbours count as inside. On the
      // antialiased edge ring and glyph may both have some coverage.
      if (at(x, y) == 255 && at(x - 1, y) == 255 && at(x + 1, y) == 255 && at(x, y - 1) == 255 &&
          at(x, y + 1) == 255) {
        ++covered;
        // Plain pixel (x, y) lies at (x + n, y + n) in the ring, because the ring's texture starts
        // n pixels further out on both axes.
        EXPECT_EQ(ring.pixels[(y + n) * ring.width + x + n], 0);
      }
    }
  // The ring is opaque just outside the glyph: the leftmost column n - 1 pixels out.
  for (int y = 0; y < ring.height; ++y)
    if (ring.pixels[y * ring.width + n / 2 + 1] == 255) ++halo;
  // With n = 7 the loop above reads column 4 of the ring. The first bitmap column of the plain
  // texture, column 1, falls on column 8, so the opaque pixels counted lie four columns outside
  // the glyph.
  EXPECT_GT(covered, 50);
  EXPECT_GT(halo, 0);
  EXPECT_EQ(ring.pixels[0], 0);  // corners stay clear
}

TEST(GlyphBitmaps, KernelShape) {
  struct Case {
    double r;
  };
  for (double r : {0.3, 1.0, 2.5, 6.2}) {
    SCOPED_TRACE(r);
    const int n = outline_kernel_extent(r);
    EXPECT_EQ(n, static_cast<int>(std::ceil(r)));
    const auto kernel = outline_kernel(r);
    const int side = 2 * n + 1;
    ASSERT_EQ(kernel.size(), static_cast<size_t>(side * side));
    auto at = [&](int dx, int dy) { return kernel[(dy + n) * side + dx + n]; };
    // Below a radius of 0.75 the disc need not fill the centre pixel, so for 0.3 its value is left
    // open.
    EXPECT_EQ(at(0, 0), r > 0.75 ? 255 : at(0, 0));
    for (int dy = -n; dy <= n; ++dy)
      for (int dx = -n; dx <= n; ++dx) {
        // The disc must look the same mirrored left to right, top to bottom and across the
        // diagonal.
        EXPECT_EQ(at(dx, dy), at(-dx, dy));
        EXPECT_EQ(at(dx, dy), at(dx, -dy));
        EXPECT_EQ(at(dx, dy), at(dy, dx));
        const double d = std::hypot(dx, dy);
        // Half the diagonal of a pixel is about 0.71, so a pixel whose centre is more than 0.76
        // from the circle lies wholly on one side of it. For r = 2.5 the offset (1, 1), at 1.41,
        // must be opaque and (3, 2), at 3.61, must be empty; (2, 2), at 2.83, is in between and
        // may have any value.
        if (d < r - 0.76) {
          EXPECT_EQ(at(dx, dy), 255);
        }
        if (d > r + 0.76) {
          EXPECT_EQ(at(dx, dy), 0);
        }
      }
  }
  // On the circle itself half a disc is covered.
  EXPECT_EQ(outline_kernel(3.0)[3 * 7 + 6], 127);
  // An extent of 0 leaves only the centre pixel. NaN needs its own answer, because converting it
  // to int is undefined.
  EXPECT_EQ(outline_kernel_extent(0.0), 0);
  EXPECT_EQ(outline_kernel_extent(kNaN), 0);
}

// The quick ring must give the same bytes as the plain method of stamping a disc for each pixel,
// which serves as the reference. Real glyphs come first, then random bitmaps for shapes that
// letters do not have.
TEST(GlyphBitmaps, FastRingEqualsLiteralStamping) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face sans, cjk, thai;
  ASSERT_EQ(FT_New_Face(library, kFreeSans, 0, &sans), 0);
  ASSERT_EQ(FT_New_Face(library, kCjk, cjk_sc_face(), &cjk), 0);
  ASSERT_EQ(FT_New_Face(library, kThai, 0, &thai), 0);
  int compared = 0;
  for (uint32_t c : std::initializer_list<uint32_t>{'A', 'e', 'g', 'O', '@', 'i', '.', 0x4E2D, 0x0E01})
    for (double px : {16.0, 32.0, 64.0})
      for (double relative : {0.01, 0.05, 0.1, 0.17, 0.3}) {
        // Each character is taken from a font that has it, since a missing one would compare only
        // the replacement glyph.
        FT_Face face = c == 0x4E2D ? cjk : c == 0x0E01 ? thai : sans;
        GlyphRaster raster;
        ASSERT_TRUE(rasterise_glyph(face, FT_Get_Char_Index(face, c), px, &raster));
        const double r = relative * px;
        const AlphaBitmap fast = outline_ring(raster.plain, r);
        const AlphaBitmap literal = outline_ring_by_stamping(raster.plain, r);
        ASSERT_EQ(fast.width, literal.width);
        ASSERT_EQ(fast.height, literal.height);
        // This ends at the first differing byte, or at the size if there is none, so a failure can
        // name the column and row.
        size_t first = 0;
        while (first < fast.pixels.size() && fast.pixels[first] == literal.pixels[first]) ++first;
        EXPECT_EQ(first, fast.pixels.size()) << c << " " << px << " " << relative << " at " << first % fast.width
                                             << "," << first / fast.width << " fast "
                                             << (first < fast.pixels.size() ? int(fast.pixels[first]) : -1)
                                             << " literal "
                                             << (first < fast.pixels.size() ? int(literal.pixels[first]) : -1)
                                             << " width " << fast.width;
        ++compared;
      }
  // Scattered dots and blots of any coverage, where the discs of one row
  // leave gaps, touch, and reach back over earlier ones.
  std::mt19937 random(61);
  // The generator has a fixed seed, so each run sees the same bitmaps. Adding or reordering a draw
  // changes all the bitmaps after it.
  for (int i = 0; i < 400; ++i) {
    AlphaBitmap dots;
    dots.width = 3 + static_cast<int>(random() % 30);
    dots.height = 3 + static_cast<int>(random() % 30);
    dots.pixels.assign(static_cast<size_t>(dots.width) * dots.height, 0);
    // At most 99 of 400 inner pixels get ink, just under a quarter, and a density of 0 gives an
    // empty bitmap.
    const unsigned density = random() % 100;  // of 400
    // The outermost pixels stay clear, as they do in a rasterised glyph.
    for (int y = 1; y + 1 < dots.height; ++y)
      for (int x = 1; x + 1 < dots.width; ++x)
        if (random() % 400 < density)
          dots.pixels[static_cast<size_t>(y) * dots.width + x] =
              random() % 2 ? 255 : static_cast<unsigned char>(1 + random() % 255);
    const double radii[] = {0.2, 0.5, 0.75, 0.8, 1.0, 1.3, 1.6, 2.0, 2.5, 3.0, 4.0, 5.5, 7.3, 9.0, 12.0};
    const double r = radii[random() % std::size(radii)];
    const AlphaBitmap fast = outline_ring(dots, r);
    const AlphaBitmap literal = outline_ring_by_stamping(dots, r);
    ASSERT_EQ(fast.width, literal.width);
    EXPECT_TRUE(fast.pixels == literal.pixels) << "dots " << i << " radius " << r;
    ++compared;
  }
  // A bitmap without ink (a space) gives an empty ring.
  GlyphRaster space;
  ASSERT_TRUE(rasterise_glyph(sans, FT_Get_Char_Index(sans, ' '), 32, &space));
  const AlphaBitmap ring = outline_ring(space.plain, 3.0);
  // Even without ink the ring grows by its extent of 3 on both sides, so its size follows from the
  // radius alone.
  EXPECT_EQ(ring.width, space.plain.width + 6);
  for (unsigned char b : ring.pixels) EXPECT_EQ(b, 0);
  // The faces go before the library, because FT_Done_FreeType destroys those still open and a
  // later FT_Done_Face would use freed memory.
  FT_Done_Face(sans);
  FT_Done_Face(cjk);
  FT_Done_Face(thai);
  FT_Done_FreeType(library);
  EXPECT_GT(compared, 0);
}

TEST(GlyphBitmaps, PlainBitmapHasATransparentBorder) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, kFreeSans, 0, &face), 0);
  GlyphRaster raster;
  ASSERT_TRUE(rasterise_glyph(face, FT_Get_Char_Index(face, 'H'), 48, &raster));
  const AlphaBitmap& b = raster.plain;
  EXPECT_EQ(b.width, raster.bitmap_width + 2);
  EXPECT_EQ(b.height, raster.bitmap_rows + 2);
  // The bitwise or of two opposite border pixels is 0 only if both are clear.
  for (int x = 0; x < b.width; ++x) EXPECT_EQ(b.at(x, 0) | b.at(x, b.height - 1), 0);
  for (int y = 0; y < b.height; ++y) EXPECT_EQ(b.at(0, y) | b.at(b.width - 1, y), 0);
  // The stems of an H are fully covered somewhere.
  int opaque = 0;
  for (unsigned char v : b.pixels) opaque += v == 255;
  EXPECT_GT(opaque, 100);
  // A size that is not a number is refused through the return value.
  EXPECT_FALSE(rasterise_glyph(face, FT_Get_Char_Index(face, 'H'), kNaN, &raster));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(GlyphCache, HugeOutlineIsCutToOneEm) {
  auto glyph = fonts.getGlyph('A');
  // Outline widths are in ems, so at 16 pixels one em of halo is 16 pixels a side and 32 across,
  // as checked below.
  auto ring = glyph->texture_for(0, 16, 1e9);
  ASSERT_TRUE(ring);
  // 16 pixels of halo at most on every side, whatever was asked for.
  auto plain = glyph->texture_for(0, 16, 0.0);
  EXPECT_EQ(ring->width, plain->width + 32);
  EXPECT_EQ(ring->height, plain->height + 32);
  // The huge width and one em share one pyramid.
  glyph->texture_for(0, 16, 1.0);
  // The width is cut before a pyramid is looked up, so 1e9 and 1.0 find the same one. The other
  // pyramid is the plain one.
  EXPECT_EQ(glyph->pyramids.size(), 2u);
}

TEST_F(GlyphCache, ReleaseDropsTexturesAndTheNextDrawRebuilds) {
  TextStyle style;
  style.size = 20;
  style.outline_width = 2;
  fonts.renderString(host.get(), "ab", style, 0, 0, 0, 1, 0);
  const size_t live = host->textures.size();
  ASSERT_GT(live, 0u);
  const double ascender = fonts.font(0)->metrics.ascender;
  fonts.release_gl_resources();
  EXPECT_TRUE(host->textures.empty());
  EXPECT_EQ(host->deleted.size(), live);
  // Only textures are given up: the font stays loaded and keeps its metrics, so the next drawing
  // just uploads again.
  EXPECT_EQ(fonts.font(0)->state, FontEntry::Loaded);
  EXPECT_EQ(fonts.font(0)->metrics.ascender, ascender);
  host->quads.clear();
  fonts.renderString(host.get(), "ab", style, 0, 0, 0, 1, 0);
  EXPECT_EQ(host->textures.size(), live);
  // Two letters give two outline quads and two glyph quads, counted since the list was cleared.
  EXPECT_EQ(host->quads.size(), 4u);
}

TEST_F(GlyphCache, WithoutTheRendererNothingIsMade) {
  CrashLogRecorder log;
  // The fixture keeps its own host alive to the end, so this test needs one that it can destroy.
  auto gone = std::make_shared<MemoryGlyphHost>();
  GLFontManager orphan(gone);
  add_editor_fonts(orphan);
  auto glyph = orphan.getGlyph('A');
  ASSERT_TRUE(glyph);
  auto texture = glyph->texture_for(0, 64, 0.0);
  ASSERT_TRUE(texture);
  // The manager must not keep the host alive. Once this pointer is gone, a request has nothing to
  // upload through, returns null and leaves its pyramid without levels.
  gone.reset();
  orphan.release_gl_resources();  // nothing to delete through
  glyph = orphan.getGlyph('A');
  EXPECT_FALSE(glyph->texture_for(1, 64, 0.0));
  EXPECT_TRUE(glyph->pyramids[0]->levels.empty());
  ASSERT_GE(log.count(), 1u);
  const auto report = log.reports().back();
  EXPECT_EQ(report.tag, "warn GLTexturePyramid");
  EXPECT_EQ(report.payload, "mipmap stack empty");
  // The report's context names the requested size and the glyph index, which tell the failing
  // request apart from others.
  EXPECT_NE(report.context.find("font size: 64.000000"), std::string::npos);
  EXPECT_NE(report.context.find("glyph: " + std::to_string(glyph->index)), std::string::npos);
  // Asking an empty pyramid for its best texture gives null and a report of its own.
  EXPECT_FALSE(glyph->pyramids[0]->get_highest_resolution_texture());
  EXPECT_EQ(log.reports().back().payload, "get_highest_resolution_texture() -> mipmap stack empty");
  // The context lines are gone again.
  EXPECT_EQ(crash_log_context_text(), "");
}

TEST_F(GlyphCache, RenderStringDrawsOutlinesBeneathGlyphs) {
  TextStyle style;
  style.size = 10;
  style.outline_width = 1;
  style.text_red = 1, style.text_green = 0, style.text_blue = 0, style.text_alpha = 1;
  style.outline_red = 0, style.outline_green = 0, style.outline_blue = 1, style.outline_alpha = 0.5;
  host->scale = 3.0;  // 30 pixels: the 32 level
  EXPECT_EQ(fonts.renderString(host.get(), "ab c", style, 1, 100, 50, 0, 1), 0);
  // Four characters, the space included, give four outlines and then four glyphs, so quad k
  // belongs with quad 4 + k. With the outlines all drawn first, no halo covers a neighbouring
  // letter.
  ASSERT_EQ(host->quads.size(), 8u);
  double pen = 50;
  const char text[] = "ab c";
  for (int k = 0; k < 4; ++k) {
    const auto& outline = host->quads[k];
    const auto& glyph = host->quads[4 + k];
    EXPECT_EQ(outline.b, 1.0f);
    EXPECT_EQ(outline.a, 0.5f);
    EXPECT_EQ(glyph.r, 1.0f);
    // Both at the same pen position, moving down along the direction.
    EXPECT_EQ(outline.x, 100.0);
    EXPECT_NEAR(outline.y, pen, 1e-9);
    EXPECT_EQ(glyph.y, outline.y);
    EXPECT_EQ(glyph.dx, 0.0);
    EXPECT_EQ(glyph.dy, 1.0);
    // Quads scaled from 32 texture pixels to 10 units.
    const auto& texture = host->textures.at(glyph.texture);
    EXPECT_NEAR(glyph.width, texture.width * 10.0 / 32.0, 1e-4);
    EXPECT_NEAR(glyph.height, texture.height * 10.0 / 32.0, 1e-4);
    EXPECT_GT(host->textures.at(outline.texture).width, texture.width);
    // Advances are in ems, so 0.5 moves the pen by 5 units at size 10. The display scale of 3
    // affects the choice of level but not the positions.
    pen += fonts.getGlyph(static_cast<unsigned char>(text[k]))->advance * 10.0;
  }
}

TEST_F(GlyphCache, RenderStringUnusableSizes) {
  CrashLogRecorder log;
  TextStyle style;
  style.size = kNaN;
  style.outline_width = 1;
  fonts.renderString(host.get(), "a", style, 1, 0, 0, 1, 0);
  // With a NaN size no level can be chosen, so nothing is drawn. The size is reported first and
  // the empty pyramid last.
  EXPECT_TRUE(host->quads.empty());
  ASSERT_GE(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "warn GLFontManager::renderString");
  EXPECT_EQ(log.reports()[0].payload, "style.size is NaN");
  EXPECT_EQ(log.reports().back().payload, "mipmap stack empty");

  log.clear();
  style.size = 0;
  fonts.renderString(host.get(), "a", style, 1, 0, 0, 1, 0);
  ASSERT_GE(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].payload, "style.size is 0");
  // A size of 0 is reported too, but the quads are still drawn, with no width.
  ASSERT_FALSE(host->quads.empty());
  for (const auto& q : host->quads) EXPECT_EQ(q.width, 0.0f);

  log.clear();
  host->quads.clear();
  host->scale = kNaN;
  style.size = 10;
  fonts.renderString(host.get(), "a", style, 1, 0, 0, 1, 0);
  EXPECT_EQ(log.reports().at(0).payload, "unit2pixel_scale is NaN");
  // An unusable scale does not stop the drawing: the outline and the glyph both appear.
  EXPECT_EQ(host->quads.size(), 2u);
}

TEST_F(GlyphCache, ParagraphsAlongADirection) {
  TextStyle style;
  style.size = 10;
  const FittedParagraph p = fonts.fitParagraph("ab\ncd", style, TextAlignment_Left, false, 100);
  ASSERT_EQ(p.lines.size(), 2u);
  // The direction (0, 2) is normalised to (0, 1): lines step to the left.
  EXPECT_EQ(fonts.renderParagraph(host.get(), p, style, 0, 10, 20, 0, 2), 0);
  // Without an outline each letter is one quad, so quad 2 starts the second line.
  ASSERT_EQ(host->quads.size(), 4u);
  // A line's offset (x, y) is turned with the direction (0, 1) into (-y, x). An offset of (0, 24)
  // from the origin (10, 20) puts the pen at (-14, 20).
  EXPECT_NEAR(host->quads[2].x, 10 - p.lines[1].y, 1e-9);
  EXPECT_NEAR(host->quads[2].y, 20 + p.lines[1].x, 1e-9);
  EXPECT_EQ(host->quads[2].dy, 1.0);

  fonts.renderParagraphFrames(host.get(), p, 10, 20, 1, 0);
  ASSERT_EQ(host->frames.size(), 2u);
  EXPECT_EQ(host->frames[0].argb, 0xffffffffu);
  EXPECT_EQ(host->frames[1].argb, 0xffff00ffu);
  ASSERT_EQ(host->frames[1].points.size(), 4u);
  // Point 2 is the corner of the box opposite its origin, so both the position and the size of the
  // box enter this check.
  EXPECT_NEAR(host->frames[1].points[2].x, 10 + p.box.x + p.box.width, 1e-9);
  EXPECT_NEAR(host->frames[1].points[2].y, 20 + p.box.y + p.box.height, 1e-9);
  // A zero direction stays as it is.
  host->frames.clear();
  // Scaling to length 1 would divide by zero here. Kept at (0, 0), the direction cancels the
  // offsets and the frame's points fall on the origin.
  fonts.renderParagraphFrames(host.get(), p, 10, 20, 0, 0);
  EXPECT_EQ(host->frames[0].points[1].x, 10.0);
}

}  // namespace

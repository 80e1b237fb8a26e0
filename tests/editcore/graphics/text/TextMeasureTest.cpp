/*
 * Checks text measurement and paragraph fitting against numbers rebuilt from the fonts' own glyph
 * metrics, so expected values follow the loaded fonts instead of being fixed. Metrics are in ems,
 * and each test multiplies them by the font size before comparing. Most tests use a shared font
 * manager without a graphics host. Those that depend on drawing scale or bitmaps build their own
 * manager on an in-memory host. Warnings are observed through a log recorder created before the
 * calls under test.
 */
#include "editcore/graphics/text/GLFontManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MemoryGlyphHost.h"
#include "editcore/support/TestFonts.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

using namespace test_fonts;

class TextMeasure : public ::testing::Test {
 protected:
  // The member initializer of fonts runs before this body, so the manager already exists when the
  // fonts are added.
  TextMeasure() { add_editor_fonts(fonts); }
  // The sum of the advances (ems) of the code points, by the manager's fallback.
  double advances(std::initializer_list<uint32_t> code_points) {
    double sum = 0.0;
    for (uint32_t c : code_points) sum += fonts.getGlyph(c)->advance;
    return sum;
  }
  // Vertical metrics are read from the glyph of 'e', so these three helpers describe the font that
  // supplies 'e'. They do not fit text that falls back to another font, such as Thai.
  double ascender() { return fonts.getGlyph('e')->metrics.ascender; }
  double descender() { return fonts.getGlyph('e')->metrics.descender; }
  double line_height() { return fonts.getGlyph('e')->metrics.line_height; }
  static TextStyle style(double size, double outline = 0.0) {
    TextStyle s;
    s.size = size;
    s.outline_width = outline;
    return s;
  }
  GLFontManager fonts{nullptr};
};

TEST_F(TextMeasure, BoundingBoxWithoutGraphics) {
  // The advanced list names the code points expected to add width, which can be fewer than the
  // characters in text. Its first entry also picks the font whose ascender and descender are
  // expected.
  struct Case {
    const char* text;
    double size, outline;
    std::initializer_list<uint32_t> advanced;
    bool has_glyphs;
  };
  // The literal with the unmapped character is split before b because b is a hex digit and would
  // otherwise be read as part of the \x80 escape.
  const Case cases[] = {
      {"hello", 10, 0, {'h', 'e', 'l', 'l', 'o'}, true},
      {"hello", 10, 0.5, {'h', 'e', 'l', 'l', 'o'}, true},
      {"", 10, 0.5, {}, false},
      // Characters without a glyph and broken bytes do not advance.
      {"a\xEE\x80\x80" "b\xFF", 20, 0, {'a', 'b'}, true},
      // Thai from the Thai font: one advance each, no shaping.
      {"\xE0\xB8\x81\xE0\xB8\x82", 12, 0, {0x0E01, 0x0E02}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at -1 shows that the call writes the advance even for empty text, where the
    // expected result is 0.
    double advance = -1.0;
    const BoundingBox box = fonts.getBoundingBox(nullptr, c.text, style(c.size, c.outline), &advance);
    const double expected = advances(c.advanced) * c.size;
    EXPECT_NEAR(advance, expected, 1e-9);
    EXPECT_EQ(box.x, 0.0);
    EXPECT_NEAR(box.width, expected, 1e-9);
    // Thai metrics are the Thai font's own.
    const double asc = c.has_glyphs ? fonts.getGlyph(*c.advanced.begin())->metrics.ascender : 0.0;
    const double desc = c.has_glyphs ? fonts.getGlyph(*c.advanced.begin())->metrics.descender : 0.0;
    // The outline moves the box by twice its width but does not enlarge it. Empty text with
    // outline 0.5 therefore gives y = 1.0 with zero width and height.
    EXPECT_NEAR(box.y, 2.0 * c.outline - asc * c.size, 1e-9);
    EXPECT_NEAR(box.height, (asc - desc) * c.size, 1e-9);
  }
}

TEST_F(TextMeasure, ThaiCharactersComeFromTheThaiFont) {
  auto glyph = fonts.getGlyph(0x0E01);
  ASSERT_TRUE(glyph);
  // Index 3 relies on the order in which add_editor_fonts registers its fonts, so a change there
  // must be matched here.
  EXPECT_EQ(glyph->face, fonts.font(3)->face);
}

TEST_F(TextMeasure, UnusableSizesAndScales) {
  CrashLogRecorder log;
  const double hello = advances({'h', 'e', 'l', 'l', 'o'});
  double advance = 0.0;
  BoundingBox box = fonts.getBoundingBox(nullptr, "hello", style(kNaN), &advance);
  // An unusable size falls back to 15, so the width is the sum of the advances times 15.
  EXPECT_NEAR(advance, hello * 15.0, 1e-9);
  EXPECT_TRUE(log.has_tag("warn GLFontManager::getBoundingBox"));
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].payload, "fontSize is NaN");

  // Clearing the log makes report 0 belong to the next call. An infinite size takes the same
  // fallback as NaN and logs the same payload, although the value is not NaN.
  log.clear();
  box = fonts.getBoundingBox(nullptr, "hello", style(kInf));
  EXPECT_NEAR(box.width, hello * 15.0, 1e-9);
  EXPECT_EQ(log.reports().at(0).payload, "fontSize is NaN");

  log.clear();
  auto host = std::make_shared<MemoryGlyphHost>();
  host->scale = kNaN;
  GLFontManager drawn(host);
  add_editor_fonts(drawn);
  box = drawn.getBoundingBox(host.get(), "hello", style(16), &advance);
  // At least one report is required, not exactly one, because this path may log more. The
  // assertion also guards the indexing below.
  ASSERT_GE(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "warn GLFontManager::getBoundingBox");
  EXPECT_EQ(log.reports()[0].payload, "unit2pixel_scale is NaN");
  EXPECT_GT(box.width, 0.0);
}

TEST_F(TextMeasure, BoundingBoxWithGraphicsFollowsTheBitmaps) {
  auto host = std::make_shared<MemoryGlyphHost>();
  host->scale = 2.0;
  GLFontManager drawn(host);
  add_editor_fonts(drawn);
  double advance = 0.0;
  const BoundingBox box = drawn.getBoundingBox(host.get(), "Hi", style(16), &advance);
  // 32 pixels are drawn from the 32 level: bitmaps and advances at 32 pixels per em, halved.
  EXPECT_GT(host->uploads, 0);
  // The tolerance is a whole unit because these advances come from bitmaps at 32 pixels per em,
  // not from the exact font metrics.
  EXPECT_NEAR(advance, advances({'H', 'i'}) * 16.0, 1.0);
  EXPECT_GT(box.x, 0.0);  // H has a left bearing
  EXPECT_GT(box.width, 0.0);
  // With graphics the box encloses the drawn shapes, so it starts after the left bearing and ends
  // before the advance. Without graphics it starts at 0 and is as wide as the advance.
  EXPECT_LT(box.x + box.width, advance);
  // Without a drawing interface nothing is uploaded.
  const int uploads = host->uploads;
  // These letters were not measured earlier in this test, so an upload caused by them would change
  // the count.
  drawn.getBoundingBox(nullptr, "xyz", style(16));
  EXPECT_EQ(host->uploads, uploads);
}


std::vector<std::string> texts(const FittedParagraph& p) {
  std::vector<std::string> out;
  for (const auto& line : p.lines) out.push_back(line.text);
  return out;
}

TEST_F(TextMeasure, FitParagraphLines) {
  const double size = 10.0;
  const double abc = advances({'a', 'b', 'c'}) * size;
  const double space = advances({' '}) * size;
  struct Case {
    const char* name;
    const char* text;
    double width;
    bool break_words;
    std::vector<std::string> lines;
    bool fits;
  };
  // A line feed ends a line, so a trailing one adds no empty line. A break at a space drops that
  // one space: with two spaces the second is dropped and the first stays, giving "abc ". The 0.1
  // margins keep rounding from deciding a break. When words may be broken, a line takes at least
  // one character, even at negative width. A word wider than the line makes fits false whether it
  // is broken or kept whole.
  const Case cases[] = {
      {"letter and line feed", "a\n", 1000, false, {"a"}, true},
      {"two line feeds", "a\n\nb", 1000, false, {"a", "", "b"}, true},
      {"single line feed", "\n", 1000, false, {""}, true},
      {"leading line feed", "\na", 1000, false, {"", "a"}, true},
      {"all fit", "abc abc", 1000, false, {"abc abc"}, true},
      {"two words, one a line", "abc abc", abc + space + abc / 2, false, {"abc", "abc"}, true},
      {"overflow at the space", "abc abc", abc + space / 2, false, {"abc", "abc"}, true},
      {"two spaces at a break", "abc  abc", abc + 2 * space + 0.1, false, {"abc ", "abc"}, true},
      {"long word broken", "abcabcabc", abc + 0.1, true, {"abc", "abc", "abc"}, false},
      {"long word kept whole", "abcabcabc x", abc + 0.1, false, {"abcabcabc", "x"}, false},
      {"long word kept up to a line feed", "abcabc\nx", abc + 0.1, false, {"abcabc", "x"}, false},
      {"negative width: a character a line when breaking", "abc", -5, true, {"a", "b", "c"}, false},
      {"negative width: words stay whole", "ab c", -5, false, {"ab", "c"}, false},
      {"NaN width: nothing overflows", "abc abc abc", kNaN, false, {"abc abc abc"}, true},
      {"characters without a glyph are dropped", "a\xEE\x80\x80" "b", 1000, false, {"ab"}, true},
      {"space first at k = 0 gives an empty line", " abcabc", abc, false, {"", "abcabc"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedParagraph p = fonts.fitParagraph(c.text, style(size), TextAlignment_Left, c.break_words, c.width);
    EXPECT_EQ(texts(p), c.lines);
    EXPECT_EQ(p.fits, c.fits);
  }
}

TEST_F(TextMeasure, FitParagraphPositionsAndRectangles) {
  const double size = 10.0, o = 0.5;
  const double abc = advances({'a', 'b', 'c'}) * size;
  const double space = advances({' '}) * size;
  // One word and the space fit, but the second word needs another half word of room, so each "abc"
  // gets its own line and both lines have equal length.
  const double width = abc + space + abc / 2;
  // h is the distance from the top of the box to the first baseline, and b is the bottom edge
  // relative to the last baseline. The outline widens both, so the height grows by 2 * o, here 1
  // unit.
  const double h = ascender() * size + o, b = descender() * size - o, lh = line_height() * size;
  struct Case {
    uint8_t alignment;
    double shift;
  };
  // The value 3 is none of the three alignments named here and is expected to place lines like
  // left alignment. The field is a plain integer so that such a value can be listed.
  const Case cases[] = {{TextAlignment_Left, 0.0},
                        {TextAlignment_Center, (width - abc) / 2},
                        {TextAlignment_Right, width - abc},
                        {3, 0.0}};
  for (const Case& c : cases) {
    // The cast makes the trace print a number, as a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.alignment));
    const FittedParagraph p =
        fonts.fitParagraph("abc abc", style(size, o), static_cast<TextAlignment>(c.alignment), false, width);
    ASSERT_EQ(p.lines.size(), 2u);
    for (size_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(p.lines[j].x, c.shift, 1e-9);
      EXPECT_NEAR(p.lines[j].left, c.shift, 1e-9);
      EXPECT_NEAR(p.lines[j].right, c.shift + abc, 1e-9);
      EXPECT_NEAR(p.lines[j].y, j * lh + h, 1e-9);
    }
    EXPECT_NEAR(p.box.x, 0.0, 1e-12);
    EXPECT_NEAR(p.box.y, 0.0, 1e-9);
    EXPECT_NEAR(p.box.width, width, 1e-9);
    EXPECT_NEAR(p.box.height, lh + h - b, 1e-9);
    // The box spans the whole given width, while bounds covers just the lines and so moves with
    // the alignment. Vertically the two agree.
    EXPECT_NEAR(p.bounds.x, c.shift, 1e-9);
    EXPECT_NEAR(p.bounds.width, abc, 1e-9);
    EXPECT_EQ(p.bounds.y, p.box.y);
    EXPECT_EQ(p.bounds.height, p.box.height);
  }
}

TEST_F(TextMeasure, CenteredLineOfThirtyInAHundred) {
  // Find a text of exactly known length: spaces scaled to 30 units.
  const double space = advances({' '});
  // The size cancels the space's advance, leaving a line of 30 units. Centering gives (100 - 30) /
  // 2 = 35 on the left and 65 on the right, which also shows that a lone space keeps its width.
  const FittedParagraph p = fonts.fitParagraph(" ", style(30.0 / space), TextAlignment_Center, false, 100.0);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_NEAR(p.lines[0].x, 35.0, 1e-9);
  EXPECT_NEAR(p.lines[0].left, 35.0, 1e-9);
  EXPECT_NEAR(p.lines[0].right, 65.0, 1e-9);
}

TEST_F(TextMeasure, FitParagraphEdges) {
  CrashLogRecorder log;
  FittedParagraph empty = fonts.fitParagraph("", style(10), TextAlignment_Left, false, 100);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.box, BoundingBox());
  EXPECT_EQ(empty.bounds, BoundingBox());
  // Only broken characters: no records, no lines.
  EXPECT_TRUE(fonts.fitParagraph("\xFF\xFE", style(10), TextAlignment_Left, false, 100).lines.empty());

  // A negative width gives a box from w to 0.
  FittedParagraph negative = fonts.fitParagraph("a", style(10), TextAlignment_Left, false, -40);
  EXPECT_EQ(negative.box.x, -40.0);
  EXPECT_EQ(negative.box.width, 40.0);

  // Only line feeds: the metrics of "e".
  FittedParagraph feeds = fonts.fitParagraph("\n\n", style(10), TextAlignment_Left, false, 100);
  ASSERT_EQ(feeds.lines.size(), 2u);
  // The second baseline lies one line height below the first, and the outline is 0 here, so no
  // extra term appears.
  EXPECT_NEAR(feeds.lines[1].y, line_height() * 10 + ascender() * 10, 1e-9);
  // This must come before the NaN call: it proves that empty, broken and negative-width input logs
  // nothing, and it lets the next count be exactly 1.
  EXPECT_EQ(log.count(), 0u);

  FittedParagraph nan_size = fonts.fitParagraph("ab", style(kNaN), TextAlignment_Left, false, 100);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "warn GLFontManager::fitParagraph");
  EXPECT_EQ(log.reports()[0].payload, "fontSize is NaN");
  EXPECT_EQ(texts(nan_size), std::vector<std::string>{"ab"});
}

TEST_F(TextMeasure, FittedLinesKeepMultibyteCharacters) {
  const FittedParagraph p =
      fonts.fitParagraph("\xD8\xA7\xE4\xB8\xAD \xE0\xB8\x81", style(10), TextAlignment_Left, false, 1000);
  // The characters take two, three, one and three bytes. The line must return the same bytes in
  // the same order, so a character cut or reordered during fitting would show up.
  EXPECT_EQ(texts(p), std::vector<std::string>{"\xD8\xA7\xE4\xB8\xAD \xE0\xB8\x81"});
}

}  // namespace

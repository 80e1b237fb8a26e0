// Bidirectional shaped layout with the editor's real fonts: directions,
// glyph order (HarfBuzz's glyph indices of the chosen font), line breaks,
// held-back spaces, alignment and positions, and drawing the lines.
#include "editcore/graphics/text/GLFontManager.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MemoryGlyphHost.h"
#include "editcore/support/TestFonts.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/TextLayout.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

using namespace test_fonts;
// At this size a drawing unit is one shaping unit (1/16384 em).
constexpr double kUnitSize = 16384.0;

#define ALEF "\xD7\x90"
#define BET "\xD7\x91"
#define GIMEL "\xD7\x92"
#define DALET "\xD7\x93"
#define HE "\xD7\x94"
#define VAV "\xD7\x95"
#define ZAYIN "\xD7\x96"
#define HET "\xD7\x97"
// Arabic "kitab" and "qalam", Thai ko kai, kho khai, kho khwai, Chinese "zhongwen".
#define KITAB "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8"
#define QALAM "\xD9\x82\xD9\x84\xD9\x85"
#define THAI3 "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84"
#define ZHONGWEN "\xE4\xB8\xAD\xE6\x96\x87"
// Arabic "qiyas", "tul" and "ard".
#define QIYAS "\xD9\x82\xD9\x8A\xD8\xA7\xD8\xB3"
#define TUL "\xD8\xB7\xD9\x88\xD9\x84"
#define ARD "\xD8\xB9\xD8\xB1\xD8\xB6"

enum Font { kSans = 0, kArabicFont = 1, kCjkFont = 2, kThaiFont = 3 };

TextStyle style(double size, double outline = 0.0) {
  TextStyle s;
  s.size = size;
  s.outline_width = outline;
  return s;
}

std::vector<uint32_t> glyph_indices(const TextLine& line) {
  std::vector<uint32_t> out;
  for (const ShapedGlyph& g : line.glyphs) out.push_back(g.glyph_index);
  return out;
}

std::vector<size_t> glyph_counts(const TextLayout& layout) {
  std::vector<size_t> out;
  for (const TextLine& line : layout.lines) out.push_back(line.glyphs.size());
  return out;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() { add_editor_fonts(fonts); }

  // HarfBuzz's glyphs for text shaped directly with one of the fonts, in visual order.
  std::vector<uint32_t> shaped(int font, const std::string& text, bool rtl) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(fonts.font(font)->hb_font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    std::vector<uint32_t> out;
    for (unsigned i = 0; i < count; ++i) out.push_back(infos[i].codepoint);
    hb_buffer_destroy(buffer);
    return out;
  }
  std::vector<uint32_t> concat(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // The width of text shaped by FreeSans, in 1/16384 em.
  int32_t units(const std::string& text) {
    const TextLayout one = fonts.layoutText(text.c_str(), style(kUnitSize), TextAlignment_Left, false, 1e12);
    return one.lines.empty() ? 0 : static_cast<int32_t>(one.lines[0].right);
  }
  TextLayout layout(const std::string& text, double width, double size = kUnitSize,
                    TextAlignment alignment = TextAlignment_Left) {
    return fonts.layoutText(text.c_str(), style(size), alignment, false, width);
  }

  GLFontManager fonts{nullptr};
};

TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    const TextLayout l = fonts.layoutText(text, style(10), TextAlignment_Left, false, 100);
    EXPECT_TRUE(l.lines.empty());
    EXPECT_EQ(l.box, BoundingBox());
    EXPECT_EQ(l.bounds, BoundingBox());
  }
}

// Every paragraph separator ends a line and stays out of it; a paragraph of
// a separator alone is an empty line, and a final separator adds none.
TEST_F(TextLayoutTest, SeparatorsEndLinesAndAreNotShaped) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<size_t> glyphs;  // per line
  };
  const Case cases[] = {
      {"line feed", "a\nb", {1, 1}},
      {"two line feeds make an empty line", "a\n\nb", {1, 0, 1}},
      {"final line feed", "a\n", {1}},
      {"line feed alone", "\n", {0}},
      {"line feeds only", "\n\n\n", {0, 0, 0}},
      {"CR LF", "a\r\nb", {1, 1}},
      {"CR LF twice alone", "\r\n\r\n", {0, 0}},
      {"final CR LF", "a\r\n", {1}},
      {"lone CR", "a\rb", {1, 1}},
      {"lone CRs", "\r\r", {0, 0}},
      {"U+0085", "a\xC2\x85" "b", {1, 1}},
      {"U+2029", "a\xE2\x80\xA9" "b", {1, 1}},
      {"U+2029 alone", "\xE2\x80\xA9", {0}},
      {"U+001E", "a\x1E" "b", {1, 1}},
      {"right to left then CR LF", ALEF "\r\n" BET, {1, 1}},
  };
  const uint32_t a = shaped(kSans, "a", false).at(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(c.text, 1e9);
    EXPECT_EQ(glyph_counts(l), c.glyphs);
    if (c.text[0] == 'a') {
      EXPECT_EQ(glyph_indices(l.lines.at(0)), std::vector<uint32_t>{a});
    }
  }
}

// Each paragraph takes the direction of its first strong character; runs
// come in visual order and right-to-left runs are shaped right to left.
TEST_F(TextLayoutTest, DirectionsAndGlyphOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<uint32_t>> lines;
  };
  auto ltr = [&](const std::string& t) { return shaped(kSans, t, false); };
  auto rtl = [&](const std::string& t) { return shaped(kSans, t, true); };
  const Case cases[] = {
      {"left to right", "abc", {ltr("abc")}},
      {"right to left", ALEF BET GIMEL, {rtl(ALEF BET GIMEL)}},
      {"a Latin word in a right-to-left paragraph stands left", ALEF BET " abc", {concat({ltr("abc"), rtl(ALEF BET " ")})}},
      {"a Hebrew word in a left-to-right paragraph", "abc " ALEF BET " d",
       {concat({ltr("abc "), rtl(ALEF BET), ltr(" d")})}},
      {"numbers in right to left", ALEF BET " 12", {concat({ltr("12"), rtl(ALEF BET " ")})}},
      // Neutrals alone at a right-to-left level keep their visual order.
      {"neutral run at the end of a right-to-left paragraph", ALEF " abc ?!",
       {concat({rtl(" ?!"), ltr("abc"), rtl(ALEF " ")})}},
      {"each paragraph its own direction", "ab " ALEF "\n" ALEF " ab",
       {concat({ltr("ab "), rtl(ALEF)}), concat({ltr("ab"), rtl(ALEF " ")})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(c.text, 1e9);
    ASSERT_EQ(l.lines.size(), c.lines.size());
    for (size_t i = 0; i < l.lines.size(); ++i) {
      EXPECT_EQ(glyph_indices(l.lines[i]), c.lines[i]) << "line " << i;
      for (const ShapedGlyph& g : l.lines[i].glyphs) EXPECT_EQ(g.font_index, kSans);
    }
  }
}

// Brackets of right-to-left runs are swapped before shaping, and only once:
// HarfBuzz mirrors what the layout leaves, such as angle quotes. The
// caller's text stays as it is.
TEST_F(TextLayoutTest, BracketsOfRightToLeftRunsAreMirrored) {
  const std::string text = ALEF BET " (" GIMEL DALET ")";
  const std::string before = text;
  const TextLayout l = layout(text, 1e9);
  ASSERT_EQ(l.lines.size(), 1u);
  const std::vector<uint32_t> glyphs = glyph_indices(l.lines[0]);
  // Read from the left: "(", dalet, gimel, ")", space, bet, alef, as
  // HarfBuzz draws the text when it mirrors it alone.
  ASSERT_EQ(glyphs.size(), 7u);
  EXPECT_EQ(glyphs.front(), shaped(kSans, "(", false).at(0));
  EXPECT_EQ(glyphs[3], shaped(kSans, ")", false).at(0));
  EXPECT_EQ(glyphs, shaped(kSans, text, true));
  EXPECT_EQ(text, before);

  const TextLayout quotes = layout(ALEF " \xC2\xAB" BET "\xC2\xBB", 1e9);
  ASSERT_EQ(quotes.lines.size(), 1u);
  ASSERT_EQ(quotes.lines[0].glyphs.size(), 5u);
  EXPECT_EQ(quotes.lines[0].glyphs.front().glyph_index, shaped(kSans, "\xC2\xAB", false).at(0));
  EXPECT_EQ(quotes.lines[0].glyphs[2].glyph_index, shaped(kSans, "\xC2\xBB", false).at(0));

  // Arabic in parentheses: right to left, from the Arabic font, which also
  // shapes the parentheses it lacks.
  const std::string arabic = KITAB " (" QALAM ")";
  const TextLayout a = layout(arabic, 1e9);
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(glyph_indices(a.lines[0]), shaped(kArabicFont, KITAB " )" QALAM "(", true));
  for (const ShapedGlyph& g : a.lines[0].glyphs) EXPECT_EQ(g.font_index, kArabicFont);
}

// One font per run: the one covering most of its code points, the earlier
// on a tie; characters it lacks are shaped by it anyway.
TEST_F(TextLayoutTest, FontThatCoversMostOfTheRun) {
  struct Case {
    const char* name;
    std::string text;
    int font;
  };
  const Case cases[] = {
      {"Latin", "abc", kSans},
      {"two Latin letters and Thai: Thai covers the space too", "ab " THAI3, kThaiFont},
      {"a tie goes to the earlier font", "abc " THAI3, kSans},
      {"Arabic", KITAB, kArabicFont},
      {"Chinese", ZHONGWEN, kCjkFont},
      {"in no font", "\xEE\x80\x80\xEE\x80\x81", kSans},
      {"broken bytes", "\xFF\xFE", kSans},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(c.text, 1e9);
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_FALSE(l.lines[0].glyphs.empty());
    for (const ShapedGlyph& g : l.lines[0].glyphs) EXPECT_EQ(g.font_index, c.font);
    if (c.font != kSans || c.text[0] == 'a') {
      EXPECT_EQ(glyph_indices(l.lines[0]), shaped(c.font, c.text, c.font == kArabicFont));
    }
  }
}

// A word wider than the width on an empty line is cut before the glyph that
// overflows from the left, and after (with) it from the right.
TEST_F(TextLayoutTest, LongWordsAreCut) {
  const int32_t three = units("abc");
  const TextLayout ltr = layout("abcdefgh", three + units("d") / 2);
  EXPECT_EQ(glyph_counts(ltr), (std::vector<size_t>{3, 3, 2}));
  EXPECT_EQ(glyph_indices(ltr.lines[0]), shaped(kSans, "abc", false));

  const std::string word = ALEF BET GIMEL DALET HE VAV ZAYIN HET;
  const TextLayout rtl = layout(word, units(ALEF BET GIMEL) + units(DALET) / 2);
  ASSERT_FALSE(rtl.lines.empty());
  // The first line holds the logically first letters, drawn right to left, the overflowing one included.
  EXPECT_EQ(glyph_indices(rtl.lines[0]), shaped(kSans, ALEF BET GIMEL DALET, true));
  size_t total = 0;
  for (const TextLine& line : rtl.lines) total += line.glyphs.size();
  EXPECT_EQ(total, 8u);
}

// Left to right the breaking space goes; right to left it stays at the line's left end.
TEST_F(TextLayoutTest, BreaksAtSpaces) {
  const TextLayout ltr = layout("abc def", units("abc ") + units("d") / 2);
  ASSERT_EQ(ltr.lines.size(), 2u);
  EXPECT_EQ(glyph_indices(ltr.lines[0]), shaped(kSans, "abc", false));
  EXPECT_EQ(glyph_indices(ltr.lines[1]), shaped(kSans, "def", false));
  EXPECT_FALSE(ltr.lines[1].glyphs.front().whitespace);
  EXPECT_DOUBLE_EQ(ltr.lines[0].right, units("abc"));

  const TextLayout rtl = layout(ALEF BET GIMEL " " DALET HE VAV, units(ALEF BET GIMEL " ") + units(DALET) / 2);
  ASSERT_EQ(rtl.lines.size(), 2u);
  EXPECT_EQ(glyph_indices(rtl.lines[0]), shaped(kSans, ALEF BET GIMEL " ", true));
  EXPECT_TRUE(rtl.lines[0].glyphs.front().whitespace);
  EXPECT_EQ(glyph_indices(rtl.lines[1]), shaped(kSans, DALET HE VAV, true));

  // Two words that fit stay on one line; a break needs a word before the space.
  EXPECT_EQ(layout("ab cd", 1e9).lines.size(), 1u);
  const TextLayout spaces = layout("  abcdef", units("  ab"));
  ASSERT_GE(spaces.lines.size(), 2u);
  EXPECT_EQ(glyph_indices(spaces.lines[0]), shaped(kSans, "  ab", false));
}

// A wrapped paragraph of several runs: the first line holds the logical
// start of the text, and each line is drawn in its own visual order (numbers
// and Latin words inside right-to-left text read left to right in place, a
// line's final space takes the paragraph's side). Each line's expected
// glyphs are its pieces, shaped apart, from the left.
TEST_F(TextLayoutTest, WrappedParagraphsOfSeveralRuns) {
  struct Piece {
    int font;
    std::string text;
    bool rtl;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string widest;  // the width: this text on one line
    std::vector<std::vector<Piece>> lines;
  };
  const Case cases[] = {
      {"Arabic with a number, in three lines",
       KITAB " " QALAM " 12 " TUL " " ARD,
       KITAB " " QALAM " ",
       {{{kArabicFont, KITAB " " QALAM " ", true}},
        {{kArabicFont, " " TUL " ", true}, {kSans, "12", false}},
        {{kArabicFont, ARD, true}}}},
      // The space before the second Arabic run stays between the Latin word
      // and it, rather than waiting for that run's last line.
      {"Arabic with a Latin word, in two lines",
       QIYAS " width " KITAB " " QALAM,
       QIYAS " width " KITAB " ",
       {{{kArabicFont, " " KITAB " ", true}, {kSans, "width", false}, {kArabicFont, QIYAS " ", true}},
        {{kArabicFont, QALAM, true}}}},
      {"Latin with an Arabic phrase broken inside it",
       "Ab " KITAB " " QALAM " " TUL " cd",
       "Ab " KITAB " " QALAM " ",
       {{{kSans, "Ab ", false}, {kArabicFont, KITAB " " QALAM, true}, {kArabicFont, " ", true}},
        {{kArabicFont, TUL, true}, {kSans, " cd", false}}}},
      {"Latin with an Arabic phrase holding a number",
       "Ab " KITAB " 12 " QALAM " cd",
       "Ab " KITAB " 12 ",
       {{{kSans, "Ab ", false}, {kSans, "12", false}, {kArabicFont, KITAB " ", true}, {kArabicFont, " ", true}},
        {{kArabicFont, QALAM, true}, {kSans, " cd", false}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(c.text, units(c.widest));
    ASSERT_EQ(l.lines.size(), c.lines.size());
    for (size_t i = 0; i < l.lines.size(); ++i) {
      std::vector<uint32_t> expected;
      for (const Piece& p : c.lines[i]) {
        const std::vector<uint32_t> glyphs = shaped(p.font, p.text, p.rtl);
        expected.insert(expected.end(), glyphs.begin(), glyphs.end());
      }
      EXPECT_EQ(glyph_indices(l.lines[i]), expected) << "line " << i;
      int64_t advances = 0;
      for (const ShapedGlyph& g : l.lines[i].glyphs) advances += g.x_advance;
      EXPECT_DOUBLE_EQ(l.lines[i].right, static_cast<double>(advances)) << "line " << i;
    }
  }
}

// The leading spaces of a right-to-left run go to the right end of its last
// line as one glyph of their width, when they fit.
TEST_F(TextLayoutTest, LeadingSpacesOfRightToLeftRuns) {
  const std::string text = "  " ALEF BET GIMEL;
  const int32_t letters = units(ALEF BET GIMEL), space = units(" ");
  const std::vector<uint32_t> letter_glyphs = shaped(kSans, ALEF BET GIMEL, true);
  struct Case {
    const char* name;
    double width;
    bool spaces_shown;
  };
  const Case cases[] = {
      {"room for both spaces", letters + 2.0 * space, true},
      {"room for one space only", letters + 1.0 * space, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(text, c.width);
    ASSERT_EQ(l.lines.size(), 1u);
    const TextLine& line = l.lines[0];
    const std::vector<uint32_t> glyphs = glyph_indices(line);
    ASSERT_GE(glyphs.size(), letter_glyphs.size());
    EXPECT_TRUE(std::equal(letter_glyphs.begin(), letter_glyphs.end(), glyphs.begin()));
    EXPECT_EQ(line.glyphs.size(), letter_glyphs.size() + (c.spaces_shown ? 1 : 0));
    if (c.spaces_shown) {
      EXPECT_TRUE(line.glyphs.back().whitespace);
      EXPECT_EQ(line.glyphs.back().x_advance, 2 * space);
      EXPECT_DOUBLE_EQ(line.right, letters + 2.0 * space);
    } else {
      EXPECT_DOUBLE_EQ(line.right, letters);
    }
  }
}

TEST_F(TextLayoutTest, Alignment) {
  const double size = 10.0, width = 100.0;
  const double line_width = units("ab") * size / kUnitSize;
  struct Case {
    int alignment;
    double shift;
  };
  const Case cases[] = {{0, 0.0}, {1, (width - line_width) / 2.0}, {2, width - line_width}, {3, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    const TextLayout l = layout("ab", width, size, static_cast<TextAlignment>(c.alignment));
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0].x, c.shift, 1e-9);
    EXPECT_NEAR(l.lines[0].left, c.shift, 1e-9);
    EXPECT_NEAR(l.lines[0].right, c.shift + line_width, 1e-9);
    EXPECT_NEAR(l.bounds.x, c.shift, 1e-9);
    EXPECT_NEAR(l.bounds.width, line_width, 1e-9);
    EXPECT_EQ(l.box.x, 0.0);
    EXPECT_EQ(l.box.width, width);
  }
  // A line 40 wide, right-aligned in 100.
  const TextLayout forty = layout("ab", 100.0, 40.0 * kUnitSize / units("ab"), TextAlignment_Right);
  EXPECT_NEAR(forty.lines.at(0).x, 60.0, 1e-9);
  EXPECT_NEAR(forty.lines.at(0).left, 60.0, 1e-9);
  EXPECT_NEAR(forty.lines.at(0).right, 100.0, 1e-9);
}

// Baselines step by the line height of the metrics font, counting empty
// lines; the rectangles span the lines.
TEST_F(TextLayoutTest, PositionsAndRectangles) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    int metrics_font;
  };
  const Case cases[] = {
      {"Latin with an empty line", "ab\n\ncd", 100.0, kSans},
      {"the last paragraph's first run gives the metrics", "ab\n" KITAB, 100.0, kArabicFont},
      {"line feeds only take font 0", "\n\n", 100.0, kSans},
      {"a negative width", "ab", -40.0, kSans},
  };
  const double s = 10.0, o = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = fonts.layoutText(c.text.c_str(), style(s, o), TextAlignment_Left, false, c.width);
    ASSERT_FALSE(l.lines.empty());
    const FontMetrics& m = fonts.font(c.metrics_font)->metrics;
    ASSERT_GT(m.line_height, 0.0);
    for (size_t i = 0; i < l.lines.size(); ++i)
      EXPECT_NEAR(l.lines[i].y, i * m.line_height * s + m.ascender * s + o, 1e-9) << i;
    const double top = l.lines.front().y - m.ascender * s;
    const double height = l.lines.back().y - m.descender * s - top;
    EXPECT_NEAR(l.box.y, top, 1e-9);
    EXPECT_NEAR(l.box.height, height, 1e-9);
    EXPECT_NEAR(l.box.x, std::min(c.width, 0.0), 1e-9);
    EXPECT_NEAR(l.box.width, std::abs(c.width), 1e-9);
    EXPECT_NEAR(l.bounds.y, top, 1e-9);
    EXPECT_NEAR(l.bounds.height, height, 1e-9);
  }
}

// A width that is not a number or negative puts one glyph on each line.
TEST_F(TextLayoutTest, UnusableWidthsGiveAGlyphALine) {
  for (double width : {kNaN, -5.0, 0.0}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(glyph_counts(layout("abc", width, 10.0)), (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(glyph_counts(layout(ALEF BET, width, 10.0)), (std::vector<size_t>{1, 1}));
  }
  // A size of 0 leaves the width unbounded instead.
  EXPECT_EQ(glyph_counts(layout("abc def", 10.0, 0.0)), (std::vector<size_t>{7}));
}

// Awkward input lays out in bounded time, reads nothing past the text and
// never stops early at an empty paragraph.
TEST_F(TextLayoutTest, BadInput) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    size_t lines;
  };
  const std::string long_word(20, 'm');
  const Case cases[] = {
      {"broken bytes", "a\xFF\xC0\x80z", 1e9, 1},
      {"broken bytes inside a right-to-left run", ALEF "\xFF" BET "\xE0\xB8" GIMEL, 1e9, 1},
      {"a cut sequence at the very end", ALEF "\xE0", 1e9, 1},
      {"combining mark starting a run", "\xCC\x81" "abc", 1e9, 1},
      {"combining mark starting a right-to-left run", "\xD9\x8B" KITAB, 1e9, 1},
      {"marks only", "\xCC\x81\xCC\x81", 1e9, 1},
      {"a right-to-left word wider than the width", ALEF BET GIMEL DALET HE VAV, 1.0, 6},
      {"characters in no font", "\xF4\x8F\xBF\xBF\xEE\x80\x80", 1e9, 1},
      {"embedding controls unclosed", "\xE2\x80\xAB\xE2\x80\xAE" "a" ALEF, 1e9, 1},
      {"separators and broken bytes", "\r\xFF\n\xC2\x85\xE2\x80\xA9\xC2", 1e9, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = layout(c.text, c.width, 10.0);
    EXPECT_EQ(l.lines.size(), c.lines);
    for (const TextLine& line : l.lines)
      for (const ShapedGlyph& g : line.glyphs) {
        EXPECT_GE(g.font_index, 0);
        EXPECT_LT(g.font_index, 4);
      }
  }
}

TEST_F(TextLayoutTest, HundredThousandCharacters) {
  std::string mixed;
  while (mixed.size() < 160000) mixed += "abc " KITAB " " THAI3 " 12, ";
  const TextLayout wide = layout(mixed, 300.0, 10.0);
  EXPECT_GT(wide.lines.size(), 1000u);
  for (const TextLine& line : wide.lines) EXPECT_LE(line.right, 300.0 + 1e-9);

  // Many short lines cost no pass over the whole text each.
  const std::string feeds(100000, '\n');
  EXPECT_EQ(layout(feeds, 100.0, 10.0).lines.size(), 100000u);

  const std::string letters(100000, 'x');
  EXPECT_EQ(layout(letters, kNaN, 10.0).lines.size(), 100000u);
}

TEST(TextLayoutWithoutFonts, LinesWithoutGlyphs) {
  GLFontManager none(nullptr);
  const TextLayout l = none.layoutText("ab\ncd", style(10), TextAlignment_Left, false, 100);
  EXPECT_EQ(glyph_counts(l), (std::vector<size_t>{0, 0}));
  EXPECT_EQ(l.lines[1].y, 0.0);

  // A font that is no font still shapes (HarfBuzz's empty face) but draws nothing.
  auto host = std::make_shared<MemoryGlyphHost>();
  GLFontManager broken(host);
  broken.add_font(FontBytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, {});
  const TextLayout b = broken.layoutText("ab", style(10), TextAlignment_Left, false, 100);
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_EQ(broken.font(0)->state, FontEntry::Failed);
  EXPECT_EQ(broken.renderLayout(host.get(), b, style(10, 1), 1, 0, 0, 1, 0), 0);
  EXPECT_TRUE(host->quads.empty());
}

// Drawing: each line from the origin along the direction, its outlines
// first, then its glyphs, the pen stepping by the shaped advances.
TEST_F(TextLayoutTest, RenderLayoutAlongADirection) {
  auto host = std::make_shared<MemoryGlyphHost>();
  GLFontManager drawn(host);
  add_editor_fonts(drawn);
  TextStyle s = style(10, 1);
  s.text_red = 1.0;
  s.outline_green = 1.0;
  s.outline_alpha = 1.0;
  const TextLayout l = drawn.layoutText("ab\n" ALEF BET, s, TextAlignment_Right, false, 100);
  ASSERT_EQ(l.lines.size(), 2u);
  // (0, 2) is normalised to (0, 1): lines step to the left.
  EXPECT_EQ(drawn.renderLayout(host.get(), l, s, 1, 10, 20, 0, 2), 0);
  ASSERT_EQ(host->quads.size(), 8u);
  for (size_t line = 0; line < 2; ++line) {
    const TextLine& t = l.lines[line];
    const MemoryGlyphHost::Quad* q = &host->quads[4 * line];
    const double x = 10 - t.y, y = 20 + t.x;
    const double step = t.glyphs[0].x_advance / kUnitSize * s.size;
    for (int k = 0; k < 2; ++k) {
      // Outline ring in green, then the glyph in red, at the same pens.
      EXPECT_EQ(q[k].g, 1.0f);
      EXPECT_EQ(q[k + 2].r, 1.0f);
      EXPECT_EQ(q[k + 2].g, 0.0f);
      EXPECT_NEAR(q[k].x, x, 1e-9);
      EXPECT_NEAR(q[k].y, y + k * step, 1e-9);
      EXPECT_NEAR(q[k + 2].y, y + k * step, 1e-9);
      EXPECT_EQ(q[k].dy, 1.0);
    }
  }

  // Unusable sizes and scales are reported as for strings.
  CrashLogRecorder log;
  host->quads.clear();
  drawn.renderLayout(host.get(), l, style(kNaN), 1, 0, 0, 1, 0);
  ASSERT_GE(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "warn GLFontManager::renderString");
  EXPECT_EQ(log.reports()[0].payload, "style.size is NaN");
  log.clear();
  host->quads.clear();
  host->scale = kNaN;
  drawn.renderLayout(host.get(), l, style(10), 1, 0, 0, 1, 0);
  ASSERT_GE(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].payload, "unit2pixel_scale is NaN");
  EXPECT_EQ(host->quads.size(), 4u);
}

}  // namespace

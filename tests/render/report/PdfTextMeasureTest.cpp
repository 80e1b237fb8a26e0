#include "render/report/PdfTextMeasure.h"

#include <gtest/gtest.h>

#include "base/core/CrashLog.h"
#include "render/report/PdfTestDocument.h"

namespace PdfTextMeasureTest {

// Whether s is valid UTF-8: the crash log's cleaner leaves such text as it is.
bool valid_utf8(const std::string& s) { return crash_log_valid_utf8(s) == s; }

std::string repeat(const std::string& part, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += part;
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l;
  return out;
}

TEST(PdfTextMeasureWrap, LinesOfPlainAndUtf8Text) {
  PdfTestDocument::Doc doc;
  const double width = 595 - 2 * 56.69291338582678;
  struct Case {
    const char* name;
    std::string text;
    double width;
    std::vector<std::string> lines;  // expected exactly, or empty to check the shape only
    std::size_t max_lines;           // the shape check: at most this many lines
  };
  const Case cases[] = {
      {"letter, two line feeds, letter", "a\n\nb", width, {"a", "", "b"}, 0},
      {"short text", "A short line of text", width, {"A short line of text"}, 0},
      {"words break at a space", "alpha beta gamma", 60, {"alpha beta ", "gamma"}, 0},
      {"trailing line feed", "abc\n", width, {"abc"}, 0},
      {"empty", "", width, {}, 0},
      {"two-byte letters cut at a letter", repeat("ÄÖÜ", 4), 30, {}, 12},
      {"a 5,000-byte word of Ä", repeat("Ä", 2500), width, {}, 2500 / 40},
      {"a long URL", "see https://example.com/" + repeat("abcdefghij", 60) + " end", width, {}, 15},
      {"no room for one letter", "ÄbÖ", 0.5, {"Ä", "b", "Ö"}, 0},
      {"Grüße Ærø 北京", "Grüße Ærø 北京", width, {"Grüße Ærø 北京"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = PdfTextMeasure::wrap(doc.regular, c.text, c.width, 11);
    for (const auto& line : lines) EXPECT_TRUE(valid_utf8(line)) << line;
    if (c.max_lines == 0) {
      EXPECT_EQ(lines, c.lines);
    } else {
      EXPECT_LE(lines.size(), c.max_lines);
      EXPECT_EQ(joined(lines), c.text);
      // every line but the last fills the width: adding its next letter would not fit
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& next = lines[i + 1];
        const std::size_t n = PdfTextMeasure::char_bytes(next.data(), next.size());
        if (lines[i].back() == ' ') continue;
        EXPECT_GT(PdfTextMeasure::text_width(doc.regular, lines[i] + next.substr(0, n), 11), c.width) << i;
      }
    }
  }
}

// libharu without word wrap counts 7 bytes of "ÄÖÜÄ..." into 30 points.
// Text that the report's font lacks or that runs right to left is measured
// as laid out in the fallback fonts: no line is wider than the width, Chinese
// breaks between characters, Arabic at its spaces.
TEST(PdfTextMeasureWrap, LinesOfTextInTheFallbackFonts) {
  PdfTestDocument::Doc doc;
  doc.fall_back_to(PdfTestDocument::program_fonts());
  struct Case {
    const char* name;
    std::string text;
    double width;
    bool at_spaces;  // every line but the last ends after a space
  };
  const Case cases[] = {
      {"Chinese without spaces", repeat("北京中文图片", 20), 100, false},
      {"Chinese and Latin", repeat("样本A（3）测量 ", 12), 90, false},
      {"Arabic words", repeat("مرحبا بالعالم ", 10), 120, true},
      {"Arabic after a Latin word", "Probe " + repeat("السلام عليكم ", 8), 110, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = PdfTextMeasure::wrap(doc.regular, c.text, c.width, 11);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(joined(lines), c.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string shown = lines[i];
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_LE(PdfTextMeasure::text_width(doc.regular, shown, 11), c.width) << lines[i];
      if (i + 1 == lines.size()) continue;
      if (c.at_spaces) {
        EXPECT_EQ(lines[i].back(), ' ') << lines[i];
      } else if (lines[i].back() != ' ') {
        // a Chinese line is full: its next character would not fit
        const std::string& next = lines[i + 1];
        const std::string longer = lines[i] + next.substr(0, PdfTextMeasure::char_bytes(next.data(), next.size()));
        EXPECT_GT(PdfTextMeasure::text_width(doc.regular, longer, 11), c.width) << lines[i];
      }
    }
  }
  // as laid out, a Chinese character is a full em wide, not the width of an empty box
  EXPECT_NEAR(PdfTextMeasure::text_width(doc.regular, "北京", 10), 20, 0.5);
}

TEST(PdfTextMeasureWrap, CountsEndOnACharacterBoundary) {
  PdfTestDocument::Doc doc;
  const std::string text = repeat("ÄÖÜ", 4);
  const std::size_t raw = HPDF_Font_MeasureText(doc.regular, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                                static_cast<HPDF_UINT>(text.size()), 30, 11, 0, 0, HPDF_FALSE,
                                                nullptr);
  const std::size_t n = PdfTextMeasure::next_line_bytes(doc.regular, text.data(), text.size(), 30, 11);
  EXPECT_EQ(n % 2, 0u);
  EXPECT_LE(n, raw);
  EXPECT_GE(n + 1, raw);
  EXPECT_GT(n, 0u);
}

TEST(PdfTextMeasureWrap, InvalidUtf8StillAdvances) {
  PdfTestDocument::Doc doc;
  const std::string text = "\x80\x80\x80\x80\xC3 x\xE2\x82";
  const auto lines = PdfTextMeasure::wrap(doc.regular, text, 1, 11);
  EXPECT_EQ(joined(lines), text);
  EXPECT_LE(lines.size(), text.size());
}

TEST(PdfTextMeasureBoundary, CharactersAndBoundaries) {
  struct Case {
    std::string text;
    std::size_t n, boundary, first_char;
  };
  const Case cases[] = {
      {"abc", 2, 2, 1},          {"Äb", 1, 0, 2},   {"北京", 4, 3, 3}, {"北京", 2, 0, 3},
      {"\x80\x80\x80\x80x", 4, 4, 1},  // stray continuation bytes are cut where they are
      {"\xF0\x9F\x98\x80", 3, 0, 4},   {"\xC3", 1, 1, 1},   {"ab", 5, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PdfTextMeasure::to_char_boundary(c.text.data(), c.text.size(), c.n), c.boundary);
    EXPECT_EQ(PdfTextMeasure::char_bytes(c.text.data(), c.text.size()), c.first_char);
  }
}

}  // namespace PdfTextMeasureTest

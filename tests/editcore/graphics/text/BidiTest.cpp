// The bidirectional layer under the text layout: paragraphs, lines with
// runs in visual order, and mirrors, over fribidi.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editcore/graphics/text/bidi/BidiLine.h"
#include "editcore/graphics/text/bidi/BidiParagraph.h"

namespace {

struct ExpectedRun {
  size_t offset, length;
  int level;
  bool operator==(const ExpectedRun& o) const { return offset == o.offset && length == o.length && level == o.level; }
};

std::ostream& operator<<(std::ostream& out, const ExpectedRun& r) {
  return out << "{" << r.offset << ", " << r.length << ", " << r.level << "}";
}

std::vector<ExpectedRun> runs_of(const BidiLine& line) {
  std::vector<ExpectedRun> out;
  for (const BidiRun& r : line.runs()) out.push_back({r.offset, r.length, r.level});
  return out;
}

// Hebrew letters alef, bet, gimel, dalet and Arabic beh, as UTF-8.
#define ALEF "\xD7\x90"
#define BET "\xD7\x91"
#define GIMEL "\xD7\x92"
#define DALET "\xD7\x93"
#define BEH "\xD8\xA8"

TEST(Bidi, ParagraphsAndLines) {
  struct Case {
    const char* name;
    std::string text;
    size_t paragraph_length, separator_length;
    int base_level;
    std::vector<ExpectedRun> runs;  // of a line over the paragraph without its separator
  };
  const Case cases[] = {
      {"pure left to right", "hello world", 11, 0, 0, {{0, 11, 0}}},
      {"pure right to left", ALEF BET " " GIMEL, 7, 0, 1, {{0, 7, 1}}},
      // Numbers in a right-to-left paragraph rise a level; the space between
      // them and the Latin word takes the paragraph's direction.
      {"mixed with numbers", ALEF BET " 12 ab", 10, 0, 1, {{8, 2, 2}, {7, 1, 1}, {5, 2, 2}, {0, 5, 1}}},
      {"left to right with a Hebrew word", "ab " ALEF BET " cd", 10, 0, 0, {{0, 3, 0}, {3, 4, 1}, {7, 3, 0}}},
      // Without a strong character the paragraph is left to right.
      {"neutrals only", "12 ?!", 5, 0, 0, {{0, 5, 0}}},
      {"first strong character decides", "?! " ALEF " abc", 9, 0, 1, {{6, 3, 2}, {0, 6, 1}}},
      // The brackets around the Latin letter take the direction before them.
      {"brackets around Latin in Arabic", BEH " (" BEH " [c] " BEH ")", 14, 0, 1, {{9, 5, 1}, {8, 1, 2}, {0, 8, 1}}},
      {"line feed", "ab\ncd", 3, 1, 0, {{0, 2, 0}}},
      {"CR LF is one separator", "ab\r\ncd", 4, 2, 0, {{0, 2, 0}}},
      {"lone CR", "ab\rcd", 3, 1, 0, {{0, 2, 0}}},
      {"U+0085", "ab\xC2\x85" "cd", 4, 2, 0, {{0, 2, 0}}},
      {"U+2029", ALEF "\xE2\x80\xA9" "cd", 5, 3, 1, {{0, 2, 1}}},
      {"U+001C", "a\x1C" "b", 2, 1, 0, {{0, 1, 0}}},
      {"line feed alone", "\n", 1, 1, 0, {}},
      {"CR LF alone", "\r\n", 2, 2, 0, {}},
      {"LF CR is two separators", "\n\r", 1, 1, 0, {}},
      // A broken byte counts as U+FFFD (a neutral) at its own offset.
      {"broken byte between Hebrew letters", ALEF "\xFF" BET, 5, 0, 1, {{0, 5, 1}}},
      {"cut sequence after Latin", "a\xE0\xB8", 3, 0, 0, {{0, 3, 0}}},
      {"lone continuation byte first", "\x80" ALEF, 3, 0, 1, {{0, 3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BidiParagraph p(c.text.c_str(), c.text.size(), 0);
    EXPECT_EQ(p.offset(), 0u);
    EXPECT_EQ(p.length(), c.paragraph_length);
    EXPECT_EQ(p.separator_length(), c.separator_length);
    EXPECT_EQ(p.base_level(), c.base_level);
    const BidiLine line(p, 0, p.length() - p.separator_length());
    EXPECT_EQ(runs_of(line), c.runs);
  }
}

TEST(Bidi, ParagraphsFollowEachOther) {
  const std::string text = "ab\r\n" ALEF "\n\n\xE2\x80\xA9z";
  std::vector<std::pair<size_t, int>> seen;  // length, base level
  for (size_t offset = 0; offset < text.size();) {
    const BidiParagraph p(text.c_str(), text.size(), offset);
    ASSERT_GT(p.length(), 0u);
    EXPECT_EQ(p.offset(), offset);
    seen.push_back({p.length(), p.base_level()});
    offset += p.length();
  }
  const std::vector<std::pair<size_t, int>> expected = {{4, 0}, {3, 1}, {1, 0}, {3, 0}, {1, 0}};
  EXPECT_EQ(seen, expected);
  // At or past the end there is nothing left.
  EXPECT_EQ(BidiParagraph(text.c_str(), text.size(), text.size()).length(), 0u);
  EXPECT_EQ(BidiParagraph(text.c_str(), text.size(), text.size() + 5).length(), 0u);
  EXPECT_EQ(BidiParagraph("", 0, 0).length(), 0u);
}

TEST(Bidi, LinesOverPartsOfAParagraph) {
  // A right-to-left paragraph with two Latin words: the space between them
  // is left to right inside the paragraph, but at the end of a line it
  // takes the paragraph's level (rule L1).
  const std::string text = ALEF BET " abc def";
  const BidiParagraph p(text.c_str(), text.size(), 0);
  ASSERT_EQ(p.base_level(), 1);
  struct Case {
    const char* name;
    size_t offset, length;
    std::vector<ExpectedRun> runs;
  };
  const Case cases[] = {
      {"whole paragraph", 0, 12, {{5, 7, 2}, {0, 5, 1}}},
      {"ending in the space between the words", 0, 9, {{8, 1, 1}, {5, 3, 2}, {0, 5, 1}}},
      {"the second word alone", 9, 3, {{9, 3, 2}}},
      {"a range inside a letter widens to the letter", 1, 1, {{0, 2, 1}}},
      {"past the paragraph is cut", 8, 100, {{8, 4, 2}}},
      {"empty", 4, 0, {}},
      {"after the paragraph", 12, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runs_of(BidiLine(p, c.offset, c.length)), c.runs);
  }
}

TEST(Bidi, NestedEmbeddingsReverseLevelByLevel) {
  // Right-to-left embedding inside left to right, with a number inside:
  // levels 0, 1, 2, 1, 0 reorder to 0 [1 2 1 reversed] 0.
  const std::string text = "a\xE2\x80\xAB" ALEF "1" BET "\xE2\x80\xAC" "b";
  const BidiParagraph p(text.c_str(), text.size(), 0);
  const BidiLine line(p, 0, p.length());
  const std::vector<BidiRun>& runs = line.runs();
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs.front().offset, 0u);
  EXPECT_EQ(runs.back().level, 0);
  // The letters right to left around the number: bet is drawn before the number, alef after it.
  const size_t bet = text.find(BET), one = text.find('1'), alef = text.find(ALEF);
  auto position = [&](size_t byte) {
    for (size_t i = 0; i < runs.size(); ++i)
      if (byte >= runs[i].offset && byte < runs[i].offset + runs[i].length) return i;
    return runs.size();
  };
  EXPECT_LT(position(bet), position(one));
  EXPECT_LT(position(one), position(alef));
  EXPECT_EQ(runs[position(one)].level, 2);
}

TEST(Bidi, MirrorsOfRightToLeftRuns) {
  struct Mirror {
    size_t index;
    uint32_t code_point;
    bool operator==(const Mirror& o) const { return index == o.index && code_point == o.code_point; }
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Mirror> mirrors;
  };
  const Case cases[] = {
      {"brackets in left to right stay", "a (b) [c] <d>", {}},
      {"parentheses around Arabic", BEH " (" BEH ")", {{3, ')'}, {6, '('}}},
      // Nested brackets, the inner pair around a Latin letter that stays left to right.
      {"nested brackets", BEH " (" BEH " [c] " BEH ")", {{3, ')'}, {7, ']'}, {9, '['}, {13, '('}}},
      {"angle quotes", ALEF " \xC2\xAB" BET "\xC2\xBB", {{3, 0xBB}, {7, 0xAB}}},
      {"brackets in a left-to-right paragraph around Hebrew", "a " ALEF "(" BET ")" GIMEL, {{4, ')'}, {7, '('}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BidiParagraph p(c.text.c_str(), c.text.size(), 0);
    std::vector<Mirror> got;
    for (const BidiMirror& m : BidiLine(p, 0, p.length()).mirrors()) got.push_back({m.index, m.code_point});
    ASSERT_EQ(got.size(), c.mirrors.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].index, c.mirrors[i].index) << i;
      EXPECT_EQ(got[i].code_point, c.mirrors[i].code_point) << i;
    }
  }
}

TEST(Bidi, MirroringWritesSingleBytesOnly) {
  std::string text = "(\xC2\xAB" "x\xE2\x80\xB9";
  const std::vector<BidiMirror> mirrors = {
      {0, ')'},     // a parenthesis: swapped
      {1, ')'},     // the lead byte of a two-byte character: left alone
      {3, 0xBB},    // a mirror beyond ASCII: left alone
      {4, '>'},     // the lead byte of a three-byte character: left alone
      {100, '('},   // past the text: ignored
  };
  apply_single_byte_mirrors(&text[0], text.size(), mirrors);
  EXPECT_EQ(text, ")\xC2\xAB" "x\xE2\x80\xB9");
}

}  // namespace

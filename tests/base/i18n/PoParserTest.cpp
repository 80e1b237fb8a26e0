/*
 * Feeds small PO texts to PoParser::parse and checks the entries, flags and line numbers that come
 * back. The first tests cover well-formed input: escapes, continuation lines, plurals and flags. A
 * table of malformed texts then pins where parsing fails and how many entries survive, with an
 * entry "ok" in front of most faults to show that finished work is kept. The last tests cover
 * faults the table cannot express and texts that hold no entries at all. Line numbers count from
 * 1, so adding a line to a text shifts the expected values.
 */
#include "base/i18n/PoParser.h"

#include <gtest/gtest.h>

namespace {

TEST(PoParserTest, ReadsContextsPluralsEscapesAndContinuations) {
  // Starts with a byte order mark and a CRLF line end, neither of which may disturb the first
  // entry.
  const std::string text =
      "\xEF\xBB\xBF# translator comment\r\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "#: somewhere.cpp:1\n"
      "msgctxt \"menu:file\"\n"
      "msgid \"File\"\n"
      "msgstr \"Datei\"\n"
      "\n"
      "#, fuzzy, c-format\n"
      "msgctxt \"a\"\n"
      "msgid \"Tab\\there \\\"quoted\\\" \\\\ \\101\\x42\"\n"
      "msgstr \"\"\n"
      "  \"first \"\n"
      "\t\"second\\n\"\n"
      "msgid \"one file\"\n"
      "msgid_plural \"{} files\"\n"
      "msgstr[0] \"eine Datei\"\n"
      "msgstr[1] \"{} Dateien\"\n"
      "#~ msgid \"obsolete\"\n"
      "#~ msgstr \"veraltet\"\n";
  const PoParseResult r = PoParser::parse(text);
  ASSERT_TRUE(r.ok) << r.error_line << ": " << r.error;
  // Header, "menu:file", the fuzzy entry and the plural one. The last two have no blank line
  // between them: a msgid after a finished msgstr starts a new entry. The "#~" lines yield none.
  ASSERT_EQ(r.entries.size(), 4u);

  EXPECT_FALSE(r.entries[0].has_msgctxt);
  EXPECT_EQ(r.entries[0].msgid, "");
  EXPECT_EQ(r.entries[0].msgstr[0], "Content-Type: text/plain; charset=UTF-8\n");

  EXPECT_TRUE(r.entries[1].has_msgctxt);
  EXPECT_EQ(r.entries[1].msgctxt, "menu:file");
  EXPECT_EQ(r.entries[1].msgstr, std::vector<std::string>{"Datei"});
  EXPECT_FALSE(r.entries[1].fuzzy);
  EXPECT_EQ(r.entries[1].line, 7);

  EXPECT_TRUE(r.entries[2].fuzzy);
  // The octal escape \101 is 65, "A", and the hexadecimal \x42 is 66, "B".
  EXPECT_EQ(r.entries[2].msgid, "Tab\there \"quoted\" \\ AB");
  // Continuation lines are joined without a separator, so the space comes from "first " itself;
  // the indentation before the quotes is ignored.
  EXPECT_EQ(r.entries[2].msgstr[0], "first second\n");

  EXPECT_FALSE(r.entries[3].has_msgctxt);
  EXPECT_FALSE(r.entries[3].fuzzy);  // the flag belonged to the entry before
  EXPECT_TRUE(r.entries[3].has_plural);
  EXPECT_EQ(r.entries[3].msgid_plural, "{} files");
  EXPECT_EQ(r.entries[3].msgstr, (std::vector<std::string>{"eine Datei", "{} Dateien"}));
}

// Flags are compared whole between commas: "no-fuzzy-check" contains the word but does not set the
// flag, while "#,fuzzy" sets it without a space.
TEST(PoParserTest, FuzzyIsAFlagNotASubstring) {
  const PoParseResult r = PoParser::parse("#, no-fuzzy-check\nmsgid \"a\"\nmsgstr \"b\"\n#,fuzzy\nmsgid \"c\"\nmsgstr \"d\"\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_FALSE(r.entries[0].fuzzy);
  EXPECT_TRUE(r.entries[1].fuzzy);
}

struct BadCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  int error_line;
  // Zero when the fault hits the first entry itself, as with junk after its msgstr.
  size_t entries_kept;
};

class MalformedPo : public ::testing::TestWithParam<BadCase> {};

// Parsing stops at the fault, reports its line and keeps every entry before it.
TEST_P(MalformedPo, KeepsEntriesBeforeTheFault) {
  const auto& c = GetParam();
  const PoParseResult r = PoParser::parse(c.text);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.error_line, c.error_line);
  ASSERT_EQ(r.entries.size(), c.entries_kept);
  if (c.entries_kept) {
    EXPECT_EQ(r.entries[0].msgid, "ok");
  }
}

const char kGood[] = "msgid \"ok\"\nmsgstr \"gut\"\n\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedPo,
    ::testing::Values(
        BadCase{"unterminated", "msgid \"ok\"\nmsgstr \"gut\"\n\nmsgid \"open\nmsgstr \"x\"\n", 4, 1},
        BadCase{"unknown_escape", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"\\q\"\nmsgstr \"\"\n", 3, 1},
        BadCase{"text_after_string", "msgid \"ok\"\nmsgstr \"gut\" junk\n", 2, 0},
        BadCase{"unknown_keyword", "msgid \"ok\"\nmsgstr \"gut\"\nmsgfoo \"x\"\n", 3, 1},
        BadCase{"keyword_without_string", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid\n", 3, 1},
        BadCase{"msgstr_without_msgid", "msgid \"ok\"\nmsgstr \"gut\"\nmsgstr \"x\"\n", 3, 1},
        BadCase{"msgid_twice", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgid \"b\"\n", 4, 1},
        BadCase{"msgctxt_after_msgid", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgctxt \"c\"\n", 4, 1},
        BadCase{"string_without_keyword", "\"loose\"\nmsgid \"ok\"\nmsgstr \"gut\"\n", 1, 0},
        BadCase{"plural_out_of_order", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"x\"\n", 5, 1},
        BadCase{"plural_index_huge",
                "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[99999999999999999999] \"x\"\n", 5,
                1},
        BadCase{"plain_msgstr_after_plural", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"x\"\n",
                5, 1},
        BadCase{"indexed_without_plural", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\nmsgstr[0] \"x\"\n", 4, 1},
        BadCase{"nul_byte", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\0\"\n", 3, 1},
        // An entry cut off by the end of the file is reported after its last line.
        BadCase{"missing_msgstr_at_end", "msgid \"ok\"\nmsgstr \"gut\"\nmsgid \"a\"\n", 4, 1},
        BadCase{"lone_context_at_end", "msgid \"ok\"\nmsgstr \"gut\"\nmsgctxt \"a\"", 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoParserTest, EntryWhoseContinuationLineIsBrokenIsDropped) {
  const PoParseResult r = PoParser::parse(std::string(kGood) + "msgid \"a\"\nmsgstr \"part\"\n\"\\q\"\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error_line, 6);
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].msgid, "ok");
}

TEST(PoParserTest, NulByteInsideTextIsCaughtEvenWhenGivenAsStdString) {
  // The length 23 is explicit because the constructor would otherwise stop at the NUL; it must be
  // adjusted whenever this literal changes.
  const std::string text = std::string(kGood) + std::string("msgid \"a\0b\"\nmsgstr \"c\"\n", 23);
  const PoParseResult r = PoParser::parse(text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.entries.size(), 1u);
}

TEST(PoParserTest, EmptyAndCommentOnlyTextsHaveNoEntries) {
  // A fuzzy flag with no entry after it is no fault.
  for (const char* text : {"", "\n\n", "# only a comment\n#, fuzzy\n", "#~ msgid \"x\"\n#~ msgstr \"y\"\n"}) {
    const PoParseResult r = PoParser::parse(text);
    EXPECT_TRUE(r.ok) << text;
    EXPECT_TRUE(r.entries.empty()) << text;
  }
}

}  // namespace

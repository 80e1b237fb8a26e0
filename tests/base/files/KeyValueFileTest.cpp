/*
 * Checks how KeyValueFile reads key=value text, changes the pairs and writes them back. Most tests
 * parse a short text, act on it and compare the whole output of write, which shows order and
 * duplicates that get would hide. Written text starts with the line "#version=1" whatever was
 * parsed. The later tests parse the output again, to show that refused pairs leave no trace and
 * accepted ones come back unchanged.
 */
#include "base/files/KeyValueFile.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string text;
  std::string written;  // the parsed list written back
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsPairsAsWritten) {
  KeyValueFile kv;
  kv.parse(GetParam().text);
  EXPECT_EQ(kv.write(), GetParam().written);
}

// A line is split at its first equals sign, so "a=1=2" is key "a" with value "1=2". Lines that
// start with "#", lack an equals sign or have an empty key are dropped. A carriage return stays in
// the value, and a last line without a line break still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    testing::Values(ParseCase{"header_and_pair", "#version=1\nname=photo\n", "#version=1\nname=photo\n"},
                    ParseCase{"more_equals_in_value", "a=1=2\n", "#version=1\na=1=2\n"},
                    ParseCase{"empty_value", "a=", "#version=1\na=\n"},
                    ParseCase{"skipped_lines", "=x\nnoequals\n#note=x\n\n\nk=v\n", "#version=1\nk=v\n"},
                    ParseCase{"no_header", "k=v\nl=w", "#version=1\nk=v\nl=w\n"},
                    ParseCase{"other_version", "#version=2\nk=v\n", "#version=1\nk=v\n"},
                    ParseCase{"crlf_kept_in_value", "#version=1\r\nk=v\r\nl=w\r\n", "#version=1\nk=v\r\nl=w\r\n"},
                    ParseCase{"blanks_kept", " key = v\n", "#version=1\n key = v\n"},
                    ParseCase{"duplicates_kept", "a=1\na=2\n", "#version=1\na=1\na=2\n"},
                    ParseCase{"empty_text", "", "#version=1\n"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(KeyValueFile, ParseReplacesEarlierContent) {
  KeyValueFile kv;
  kv.parse("a=1\n");
  kv.parse("b=2\n");
  EXPECT_EQ(kv.get("a"), "");
  EXPECT_EQ(kv.get("b"), "2");
}

TEST(KeyValueFile, BlanksAreNotTrimmedInLookups) {
  KeyValueFile kv;
  kv.parse(" key = v\n");
  EXPECT_EQ(kv.get(" key "), " v");
  EXPECT_EQ(kv.get("key"), "");
}

TEST(KeyValueFile, DuplicatesActOnFirstPair) {
  KeyValueFile kv;
  kv.parse("a=1\na=2\n");
  EXPECT_EQ(kv.get("a"), "1");
  EXPECT_TRUE(kv.set("a", "3"));
  EXPECT_EQ(kv.write(), "#version=1\na=3\na=2\n");
  // Removes the first pair only, so the second "a" comes to light and get now finds "2".
  kv.remove("a");
  EXPECT_EQ(kv.write(), "#version=1\na=2\n");
  EXPECT_EQ(kv.get("a"), "2");
}

TEST(KeyValueFile, RemoveMovesLastPairIntoPlace) {
  KeyValueFile kv;
  kv.parse("a=1\nb=2\nc=3\n");
  // The last pair fills the gap instead of the rest moving up: a, b, c becomes c, b. Order is
  // therefore not kept across a removal.
  kv.remove("a");
  EXPECT_EQ(kv.write(), "#version=1\nc=3\nb=2\n");
  kv.remove("b");
  EXPECT_EQ(kv.write(), "#version=1\nc=3\n");
  kv.remove("missing");
  EXPECT_EQ(kv.write(), "#version=1\nc=3\n");
  kv.remove("c");
  kv.remove("c");
  EXPECT_EQ(kv.write(), "#version=1\n");
}

TEST(KeyValueFile, SetReportsChanges) {
  KeyValueFile kv;
  kv.parse("a=1\n");
  EXPECT_FALSE(kv.set("a", "1"));
  EXPECT_TRUE(kv.set("b", "2"));
  // An empty value is stored as a pair, not treated as a removal. get cannot tell it from an
  // absent key, as both give an empty text.
  EXPECT_TRUE(kv.set("a", ""));
  EXPECT_FALSE(kv.set("a", ""));
  EXPECT_EQ(kv.write(), "#version=1\na=\nb=2\n");
  EXPECT_EQ(kv.get("absent"), "");
}

struct BadPair {
  const char* name;
  std::string key;
  std::string value;
};

class RefusedPairs : public testing::TestWithParam<BadPair> {};

// A pair that would not read back must not reach the file: a line break in a
// value would otherwise plant a pair of the caller's choosing.
TEST_P(RefusedPairs, LeaveListAndTextUnchanged) {
  KeyValueFile kv;
  kv.parse("#version=1\nname=photo\n");
  // The same false also means "nothing changed", so the result alone does not show a refusal.
  EXPECT_FALSE(kv.set(GetParam().key, GetParam().value));
  EXPECT_EQ(kv.write(), "#version=1\nname=photo\n");
  KeyValueFile reread;
  reread.parse(kv.write());
  EXPECT_EQ(reread.get("name"), "photo");
  EXPECT_EQ(reread.get("owner"), "");
}

// Each pair would be read back differently: "#c" as a skipped line, key "a=b" as key "a" with
// value "b=v", and "photo\n" without its line break. Existing keys are covered too, since an
// update must be checked like an insertion.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPairs,
    testing::Values(BadPair{"empty_key", "", "v"}, BadPair{"hash_key", "#c", "v"}, BadPair{"equals_key", "a=b", "v"},
                    BadPair{"newline_key", "a\nowner", "v"}, BadPair{"newline_value", "comment", "x\nowner=eve"},
                    BadPair{"newline_value_existing_key", "name", "x\nowner=eve"},
                    BadPair{"trailing_newline_value", "name", "photo\n"}),
    [](const testing::TestParamInfo<BadPair>& info) { return std::string(info.param.name); });

TEST(KeyValueFile, AcceptedPairsSurviveWriteAndParse) {
  KeyValueFile kv;
  // Only a leading "#" or an equals sign spoils a key, so "k#" is fine, and values may hold both.
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"k", "a=b=c"}, {" sp ace ", " v "}, {"k#", "#v"}, {"cr", "ends\r"}, {"utf8", "\xc3\xa4\xe2\x82\xac"}, {"e", ""}};
  for (const auto& p : pairs) {
    EXPECT_TRUE(KeyValueFile::is_valid_key(p.first)) << p.first;
    EXPECT_TRUE(KeyValueFile::is_valid_value(p.second)) << p.second;
    // Each key is new, so set reports a change even for the empty value of "e".
    EXPECT_TRUE(kv.set(p.first, p.second));
  }
  KeyValueFile reread;
  reread.parse(kv.write());
  EXPECT_EQ(reread.write(), kv.write());
  for (const auto& p : pairs) EXPECT_EQ(reread.get(p.first), p.second) << p.first;
}

}  // namespace

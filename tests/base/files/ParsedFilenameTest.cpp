#include "base/files/ParsedFilename.h"

#include <gtest/gtest.h>

namespace parsed_filename_test {

// The parts as "kind:text:number" for compact comparison.
std::vector<std::string> parts_of(const ParsedFilename& p) {
  std::vector<std::string> out;
  for (const auto& part : p.parts)
    out.push_back(std::to_string(part.kind) + ":" + part.text + ":" + std::to_string(part.number));
  return out;
}

struct ParseCase {
  const char* path;
  bool with_suffix;
  const char* directory;
  const char* base;
  std::vector<std::string> parts;
  const char* suffix;
  int number;
};

class ParsedFilenameParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsedFilenameParse, TakesTheNameApart) {
  const ParseCase& c = GetParam();
  ParsedFilename p;
  p.parse_path(c.path, c.with_suffix);
  EXPECT_EQ(p.directory.to_string(), c.directory);
  EXPECT_EQ(p.base, c.base);
  EXPECT_EQ(parts_of(p), c.parts);
  EXPECT_EQ(p.suffix, c.suffix);
  EXPECT_EQ(p.get_number(), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsedFilenameParse,
    ::testing::Values(
        ParseCase{"dir/photo-12.jpg", true, "dir", "photo", {"1:12:12"}, "jpg", 12},
        ParseCase{"photo.jpg", true, "", "photo", {}, "jpg", 0},
        ParseCase{"report-2024-05.pdf", true, "", "report", {"1:2024:2024", "1:05:5"}, "pdf", 2024},
        ParseCase{"a-b-x.png", true, "", "a", {"0:b:0", "0:x:0"}, "png", 0},
        ParseCase{"x-.png", true, "", "x", {"1::0"}, "png", 0},
        ParseCase{"archive.tar.gz", false, "", "archive.tar.gz", {}, "", 0},
        ParseCase{"name.", true, "", "name", {}, "", 0},
        ParseCase{"/abs/n-3", false, "/abs", "n", {"1:3:3"}, "", 3},
        ParseCase{"/n-3", false, "", "n", {"1:3:3"}, "", 3},
        ParseCase{"-7", false, "", "", {"1:7:7"}, "", 7},
        ParseCase{"d/img.jpg-2", false, "d", "img.jpg", {"1:2:2"}, "", 2},
        ParseCase{"", true, "", "", {}, "", 0},
        // Digit runs longer than any counter (time stamps) stay text.
        ParseCase{"IMG-20240517093015.jpg", true, "", "IMG", {"0:20240517093015:0"}, "jpg", 0},
        ParseCase{"x-99999999999999999999999-4", false, "", "x", {"0:99999999999999999999999:0", "1:4:4"}, "", 4},
        ParseCase{"x-999999999", false, "", "x", {"1:999999999:999999999"}, "", 999999999},
        ParseCase{"x-2147483648", false, "", "x", {"0:2147483648:0"}, "", 0}));

struct RenumberCase {
  const char* name;
  bool with_suffix;
  int set_to;  // 0: increment instead
  const char* result;
};

class ParsedFilenameRenumber : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(ParsedFilenameRenumber, ChangesOnlyTheFirstNumber) {
  const RenumberCase& c = GetParam();
  ParsedFilename p;
  p.parse_path(c.name, c.with_suffix);
  if (c.set_to != 0)
    p.set_number(c.set_to);
  else
    p.increment_number();
  EXPECT_EQ(p.to_string(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParsedFilenameRenumber,
                         ::testing::Values(RenumberCase{"dir/photo-12.jpg", true, 13, "photo-13.jpg"},
                                           RenumberCase{"photo.jpg", true, 2, "photo-2.jpg"},
                                           RenumberCase{"report-2024-05.pdf", true, 7, "report-7-05.pdf"},
                                           RenumberCase{"a-b-x.png", true, 2, "a-b-x-2.png"},
                                           RenumberCase{"x-.png", true, 3, "x-3.png"},
                                           RenumberCase{"n-5", false, -4, "n--4"},
                                           RenumberCase{"photo.jpg", true, 0, "photo-2.jpg"},
                                           RenumberCase{"photo-0.jpg", true, 0, "photo-2.jpg"},
                                           RenumberCase{"photo-9.jpg", true, 0, "photo-10.jpg"},
                                           RenumberCase{"IMG-20240517093015.jpg", true, 0, "IMG-20240517093015-2.jpg"},
                                           RenumberCase{"x-999999999", false, 0, "x-1000000000"}));

TEST(ParsedFilenameEdit, IncrementPastTheLargestIntStartsANewNumber) {
  ParsedFilename p;
  p.parse_name("x-1", false);
  p.set_number(2147483647);
  p.increment_number();
  EXPECT_EQ(p.to_string(), "x-2147483647-2");
  EXPECT_EQ(p.get_number(), 2);
}

TEST(ParsedFilenameEdit, TextPartsAndRepeatedParsing) {
  ParsedFilename p;
  p.parse_name("photo-copy-3.jpg", true);
  p.add_text_part("copy");  // already there: nothing added
  p.add_text_part("edit");
  EXPECT_EQ(p.to_string(), "photo-copy-3-edit.jpg");
  p.remove_part("copy");
  EXPECT_EQ(p.to_string(), "photo-3-edit.jpg");
  p.remove_part("none");
  EXPECT_EQ(p.to_string(), "photo-3-edit.jpg");

  // A second parse adds its parts in front and keeps the earlier ones.
  ParsedFilename q;
  q.parse_name("a-1", false);
  q.parse_name("b-x", false);
  EXPECT_EQ(q.base, "b");
  EXPECT_EQ(q.to_string(), "b-x-1");
  EXPECT_EQ(q.get_number(), 1);
}

}  // namespace parsed_filename_test

// Finding script references in a text and stripping the blanks inside them.

#include "library/script/ScriptReferences.h"

#include <gtest/gtest.h>

namespace script_references_test {

TEST(ScriptReferences, AReferenceIsABraceBeforeTheFirstClosingOne) {
  struct Case {
    const char* text;
    bool reference;
  };
  const Case cases[] = {{"", false},         {"plain", false},   {"a {b} c", true}, {"{", true},
                        {"} then {x}", false}, {"}{", false},     {"x{y", true},     {"\\}{a}", false},
                        {"a{b", true},         {"a}b{c", false},  {"{}", true},      {"\\{a}", true}};
  for (const Case& c : cases) EXPECT_EQ(contains_script_reference(c.text), c.reference) << c.text;
}

TEST(ScriptReferences, BlanksGoOnlyInsideBraces) {
  struct Case {
    const char* text;
    bool strip;
    const char* out;
  };
  const Case cases[] = {
      {"Title: { image . title } here", true, "Title: {image.title} here"},
      {"Title: { image . title } here", false, "Title: { image . title } here"},
      // Only the blank goes; tabs stay.
      {"a b {\tc d\t} e f", true, "a b {\tcd\t} e f"},
      {"\\{ not a reference }", true, "\\{ not a reference }"},
      // A backslash inside a reference escapes nothing, as in the formatter.
      {"{a\\ b}", true, "{a\\b}"},
      {"{a\\} b }", true, "{a\\} b }"},
      {"x y {a b . c}\\{ d }", true, "x y {ab.c}\\{ d }"},
      {"{ a { b } c }", true, "{a{b} c }"},
      {"", true, ""},
      {"ends \\", true, "ends \\"},
      {"{ \xC3\xA4 \xE2\x82\xAC }", true, "{\xC3\xA4\xE2\x82\xAC}"},
      {"{ \xFF\xFE }\xFF ", true, "{\xFF\xFE}\xFF "},
      {"open { a b", true, "open {ab"},
      {"} closed first { x }", true, "} closed first {x}"},
  };
  for (const Case& c : cases) {
    const std::string once = strip_spaces_in_script_references(c.text, c.strip);
    EXPECT_EQ(once, c.out) << c.text;
    EXPECT_EQ(strip_spaces_in_script_references(once, c.strip), once) << c.text;
  }
}

}  // namespace script_references_test

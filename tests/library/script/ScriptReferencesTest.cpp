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
                        {"} then {x}", false}, {"}{", false},     {"x{y", true},     {"\\}{a}", false}};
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
      {"a b {\tc d\t} e f", true, "a b {cd} e f"},
      {"\\{ not a reference }", true, "\\{ not a reference }"},
      {"{a\\ b}", true, "{a\\ b}"},
      {"open { a b", true, "open {ab"},
      {"} closed first { x }", true, "} closed first {x}"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_spaces_in_script_references(c.text, c.strip), c.out) << c.text;
}

}  // namespace script_references_test

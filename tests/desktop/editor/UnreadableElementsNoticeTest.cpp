/*
 * Checks the notice about unreadable elements word for word, so the English texts must be in force
 * before it is built. entries() turns pairs of class name and index into the records that
 * unreadable_elements_text() takes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/editor/UnreadableElementsNotice.h"
#include "desktop/support/EnglishTexts.h"

namespace {

std::vector<UnreadableElement> entries(const std::vector<std::pair<std::string, int32_t>>& classes_and_places) {
  std::vector<UnreadableElement> out;
  for (const auto& [name, index] : classes_and_places) {
    UnreadableElement entry;
    entry.class_name = name;
    entry.index = index;
    out.push_back(entry);
  }
  return out;
}

TEST(UnreadableElementsNotice, NamesEachEntryByClassAndIndex) {
  ScopedEnglishTexts texts;
  struct Case {
    std::vector<std::pair<std::string, int32_t>> entries;
    std::string list;  // what the notice names
  };
  // An empty class name is shown as "?", so {"", 5} becomes "? at index 5".
  const Case cases[] = {
      {{{"dimension-string", 3}}, "dimension-string at index 3"},
      {{{"laser-beam", 0}, {"", 5}}, "laser-beam at index 0, ? at index 5"},
  };
  for (const Case& c : cases) {
    const std::string text = unreadable_elements_text(entries(c.entries));
    EXPECT_EQ(text, "These elements of the image could not be read and are not shown: " + c.list +
                        ". They are kept unchanged in the image and saved with it.");
  }
  // With nothing unreadable the text is empty, without the surrounding sentences.
  EXPECT_EQ(unreadable_elements_text({}), "");
}

// A badly damaged file names the first ten and counts the others.
TEST(UnreadableElementsNotice, ManyEntriesAreCounted) {
  ScopedEnglishTexts texts;
  std::vector<std::pair<std::string, int32_t>> many;
  // Indexes 0 to 12: 0 to 9 are named, and the remaining 10, 11 and 12 become "3 more".
  for (int32_t i = 0; i < 13; ++i) many.emplace_back("measure", i);
  const std::string text = unreadable_elements_text(entries(many));
  EXPECT_NE(text.find("measure at index 9 and 3 more."), std::string::npos) << text;
  EXPECT_EQ(text.find("index 10"), std::string::npos) << text;
}

}  // namespace

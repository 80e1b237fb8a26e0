/*
 * Checks how a colour history is written to JSON and read back, including input that is incomplete
 * or of the wrong type. Reads go through one helper, which starts from a list that already holds
 * an entry and a maximum of 4, so a test can tell what a read cleared, replaced or left alone.
 * Stored text is compared as parsed JSON, so the order of keys doesn't matter.
 */
#include "editcore/prefs/ColorHistory.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/support/JsonProblems.h"
#include "base/json/JsonParser.h"

namespace {

using nlohmann::json;

ColorHistory read(const json& value, std::vector<std::string>* problems = nullptr) {
  ColorHistory history;
  history.entries.push_back({ElementColor::from_index(5), 9});  // emptied by every read
  history.max_entries = 4;
  JsonParser parser(value, "root");
  history.from_json(parser);
  if (problems) *problems = json_problems(parser);
  return history;
}

TEST(ColorHistory, AnEmptyListWritesItsVersionAndMaximum) {
  EXPECT_EQ(ColorHistory().to_json(), json::parse(R"({"history": [], "max-entries": 8, "version": 1})"));
}

TEST(ColorHistory, EntriesSurviveAWriteAndARead) {
  ColorHistory history;
  history.max_entries = 3;
  history.entries = {{ElementColor::from_index(2), 0},
                     {ElementColor::from_rgba(10, 20, 30, 255), 1},
                     {ElementColor::from_index(2), 2},
                     {ElementColor::from_index(7), 3},
                     {ElementColor::from_rgba(1, 2, 3, 4), 4}};
  const json stored = history.to_json();
  EXPECT_EQ(stored["history"][0], json::parse(R"({"age": 0, "color": {"index": 2}})"));
  // Read as stored: five entries although the list means to keep three, the repeated colour too.
  EXPECT_EQ(read(stored), history);
  EXPECT_EQ(read(stored).to_json(), stored);
}

TEST(ColorHistory, ReadsThatLeaveTheListEmpty) {
  struct Row {
    const char* name;
    json value;
    int32_t max_entries;
  };
  // Without the number 1 as version the read stops before the maximum: the helper's 4 stays
  // although 6 is stored. With version 1 the 6 is taken even if the history itself is missing or
  // no array.
  const Row rows[] = {
      {"version 2", json::parse(R"({"version": 2, "max-entries": 6, "history": [{"age": 0, "color": {"index": 1}}]})"), 4},
      {"no version", json::parse(R"({"max-entries": 6, "history": [{"age": 0, "color": {"index": 1}}]})"), 4},
      {"version as text", json::parse(R"({"version": "1", "history": [{"age": 0, "color": {"index": 1}}]})"), 4},
      {"no history", json::parse(R"({"version": 1, "max-entries": 6})"), 6},
      {"history no array", json::parse(R"({"version": 1, "max-entries": 6, "history": {"age": 0}})"), 6},
      {"no object", json(5), 4},
  };
  for (const Row& r : rows) {
    const ColorHistory h = read(r.value);
    EXPECT_TRUE(h.entries.empty()) << r.name;
    EXPECT_EQ(h.max_entries, r.max_entries) << r.name;
  }
}

TEST(ColorHistory, AnElementWithoutColourIsDroppedAndOneWithoutAgeKept) {
  std::vector<std::string> problems;
  const ColorHistory h = read(json::parse(R"({"version": 1, "max-entries": 8, "history": [
      {"age": 0},
      {"age": 1, "color": 3},
      {"color": {"index": 4}},
      {"age": 3, "color": {"rgba": [255, 0, 0, 255]}}]})"),
                              &problems);
  // The third element has no age and gets -1, while the last keeps its stored 3. An age is
  // therefore not the position in the list.
  const std::vector<ColorHistoryEntry> expected = {{ElementColor::from_index(4), -1},
                                                   {ElementColor::from_rgba(255, 0, 0, 255), 3}};
  EXPECT_EQ(h.entries, expected);
  // Dropped elements leave a trace too: three problems are recorded for four elements, of which
  // only the last is complete.
  EXPECT_EQ(problems.size(), 3u);
}

}  // namespace

/*
 * Checks the list of reference object sizes: its built-in entries, their display texts, the JSON
 * form and the editing of the order. Built-in sizes have small fixed ids, while user entries draw
 * theirs from a counter shared by the whole program. Reading a list replaces the entries and also
 * sets that counter, so that new user entries don't repeat a stored id. The fixture resets the
 * counter before each test, which keeps the expected ids independent of the order in which tests
 * run.
 */
#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;

std::vector<int32_t> ids(const CorePrefs_ReferenceObjectSizes& prefs) {
  std::vector<int32_t> out;
  for (const auto& item : prefs.items) out.push_back(item.id);
  return out;
}

// The parser lives only for this call, so a test that wants to look at the recorded problems has
// to make its own.
VNResult<void> read(CorePrefs_ReferenceObjectSizes& prefs, const json& value) {
  JsonParser parser(value, "[root]");
  return prefs.read_json(parser);
}

class RefSizes : public testing::Test {
 protected:
  void SetUp() override { ReferenceObjectSize::set_next_user_object_id(kFirstUserObjectSizeId); }
  CorePrefs_ReferenceObjectSizes prefs;
};

TEST_F(RefSizes, AFreshGroupHoldsTheSixBuiltInSizes) {
  EXPECT_EQ(ids(prefs), (std::vector<int32_t>{3, 4, 5, 10, 11, 30}));
  struct Row {
    const char* name;
    const char* width;
    const char* height;
  };
  // Without a translation pool the message ids are shown.
  const Row rows[] = {{"A3", "29.7 cm", "42.0 cm"},
                      {"A4", "21.0 cm", "29.7 cm"},
                      {"A5", "14.8 cm", "21.0 cm"},
                      {"editor:rectref:standard-size:letter", "8.5 in", "11 in"},
                      {"editor:rectref:standard-size:legal", "8.5 in", "14 in"},
                      {"editor:rectref:standard-size:credit-card", "85.60 mm", "53.98 mm"}};
  for (size_t i = 0; i < 6; ++i) {
    const ReferenceObjectSize& item = prefs.items[i];
    EXPECT_EQ(item.get_display_name(), rows[i].name);
    EXPECT_EQ(item.width.unit_class, UnitClass::Length);
    EXPECT_EQ(item.width.string_format, DisplayedValueStyle::Decimal);
    EXPECT_EQ(item.format_width('.'), rows[i].width) << rows[i].name;
    EXPECT_EQ(item.format_height('.'), rows[i].height) << rows[i].name;
  }
  // The separator is put in when formatting; the stored text keeps its point, as the JSON below
  // shows with "21.0".
  EXPECT_EQ(prefs.items[1].format_width(','), "21,0 cm");
}

TEST_F(RefSizes, UserEntriesCountFromAThousand) {
  const ReferenceObjectSize a = ReferenceObjectSize::make_user_entry();
  const ReferenceObjectSize b = ReferenceObjectSize::make_user_entry();
  EXPECT_EQ(a.id, 1000);
  EXPECT_EQ(b.id, 1001);
  EXPECT_EQ(a.name, "");
  EXPECT_EQ(a.get_display_name(), "");
  EXPECT_EQ(a.format_width('.'), "1 m");
  EXPECT_EQ(a.format_height('.'), "1 m");
}

TEST_F(RefSizes, AnUnknownBuiltInIdIsUndefinedAndReported) {
  ReferenceObjectSize item(7);
  EXPECT_EQ(item.width.string_format, DisplayedValueStyle::Undefined);
  EXPECT_EQ(item.format_width('.'), "?");
  // The recorder starts only after the formatting above, so the single report it counts comes from
  // asking for the name.
  CrashLogRecorder crash_log;
  EXPECT_EQ(item.get_display_name(), "undefined");
  ASSERT_EQ(crash_log.count(), 1u);
  EXPECT_EQ(crash_log.reports()[0].tag, "warn ReferenceObject");
  EXPECT_EQ(crash_log.reports()[0].payload, "unknown object with id 7");
}

TEST_F(RefSizes, TheStoredForm) {
  // A name given to a built-in entry is left out when writing: the expected object for id 4 below
  // has no "name".
  prefs.items[1].name = "kept out";
  ReferenceObjectSize user = ReferenceObjectSize::make_user_entry();
  user.name = "Door";
  prefs.add_item(user);
  const json stored = prefs.write_json();
  EXPECT_EQ(stored["version"], 1);
  EXPECT_EQ(stored["object-sizes"][1], json::parse(R"({"id": 4,
      "width": {"unit-class": "length", "string-format": "decimal", "string": "21.0", "unit": {"base-unit": "meter", "metric-prefix": -2}},
      "height": {"unit-class": "length", "string-format": "decimal", "string": "29.7", "unit": {"base-unit": "meter", "metric-prefix": -2}}})"));
  EXPECT_EQ(stored["object-sizes"][6]["name"], "Door");
  CorePrefs_ReferenceObjectSizes back;
  // A new group already holds the six built-in sizes; without clearing it, they could be mistaken
  // for entries that were read.
  back.items.clear();
  ASSERT_TRUE(read(back, stored).ok());
  prefs.items[1].name.clear();  // not stored for built-in ids
  EXPECT_EQ(back.items, prefs.items);
}

TEST_F(RefSizes, ReadingSetsTheNextUserId) {
  struct Row {
    const char* name;
    json sizes;
    int32_t next;
  };
  // The next id is one above the largest user id, wherever it stands in the list: 1005 and 1001
  // give 1006. For 2147483647 one more would not fit an int32_t, and the counter goes back to
  // 1000.
  const Row rows[] = {
      {"user ids", json::array({{{"id", 3}}, {{"id", 1000}}, {{"id", 1007}}}), 1008},
      {"built-in only", json::array({{{"id", 3}}, {{"id", 30}}}), 1000},
      {"unordered", json::array({{{"id", 1005}}, {{"id", 1001}}}), 1006},
      {"repeated", json::array({{{"id", 1002}}, {{"id", 1002}}}), 1003},
      {"largest id", json::array({{{"id", 2147483647}}}), 1000},
  };
  for (const Row& r : rows) {
    // Starting at 1500 shows that a read can also lower the counter: a list with built-in ids only
    // brings it to 1000.
    ReferenceObjectSize::set_next_user_object_id(1500);
    ASSERT_TRUE(read(prefs, {{"version", 1}, {"object-sizes", r.sizes}}).ok()) << r.name;
    EXPECT_EQ(ReferenceObjectSize::get_next_user_object_id(), r.next) << r.name;
    // The same group is read into for each row, so equal sizes mean that a read replaces the
    // entries and doesn't append to them.
    EXPECT_EQ(prefs.items.size(), r.sizes.size()) << r.name;
  }
}

TEST_F(RefSizes, VersionsAndDamagedLists) {
  CrashLogRecorder crash_log;
  {
    CorePrefs_ReferenceObjectSizes p;
    // An unknown version is an error and leaves the six entries untouched, even though the stored
    // list is empty. The same empty list under version 1 clears them.
    VNResult<void> r = read(p, {{"version", 2}, {"object-sizes", json::array()}});
    auto* e = dynamic_cast<const VNError_ParseError*>(r.get_error().get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get_detail(), "ref-object-size version != 1");
    EXPECT_EQ(ids(p), (std::vector<int32_t>{3, 4, 5, 10, 11, 30}));
  }
  {
    CorePrefs_ReferenceObjectSizes p;
    EXPECT_TRUE(read(p, {{"version", 1}, {"object-sizes", json::array()}}).ok());
    EXPECT_TRUE(p.items.empty());
  }
  {
    CorePrefs_ReferenceObjectSizes p;
    EXPECT_TRUE(read(p, {{"object-sizes", json::array({{{"id", 4}}})}}).ok());  // no version: 1
    EXPECT_EQ(ids(p), std::vector<int32_t>{4});
  }
  {
    // Wrong types are recorded; the entry is still taken with what was read.
    CorePrefs_ReferenceObjectSizes p;
    // The id given as text becomes 0 and the name given as a number stays empty, while the height
    // beside them is read. The bare 7 is no object, yet it still takes a place in the list, so two
    // entries result.
    const json damaged = json::parse(R"({"version": 1, "object-sizes": [
        {"id": "four", "name": 5, "width": 1, "height": {"string": "2", "string-format": "decimal"}},
        7]})");
    // The parser is made here because its problems are examined after the read, which itself
    // succeeds.
    JsonParser parser(damaged, "[root]");
    EXPECT_TRUE(p.read_json(parser).ok());
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].id, 0);
    EXPECT_EQ(p.items[0].name, "");
    EXPECT_EQ(p.items[0].height.text, "2");
    EXPECT_FALSE(parser.get_problems().empty());
  }
}

TEST_F(RefSizes, RemoveAndMoveKeepTheOrder) {
  prefs.items.resize(4);  // A3, A4, A5, letter
  CorePrefs_ReferenceObjectSizes removed = prefs;
  removed.items.pop_back();
  // The argument is a position, not an id: position 1 holds A4 with id 4.
  removed.remove_item(1);
  EXPECT_EQ(ids(removed), (std::vector<int32_t>{3, 5}));
  CorePrefs_ReferenceObjectSizes moved = prefs;
  // The second argument is the position the entry has afterwards. Moving 0 to 2 in 3, 4, 5, 10
  // takes out the 3 and puts it back behind the 5. Moving 3 to 0 then brings the 10 to the front.
  moved.move_item(0, 2);
  EXPECT_EQ(ids(moved), (std::vector<int32_t>{4, 5, 3, 10}));
  moved.move_item(3, 0);
  EXPECT_EQ(ids(moved), (std::vector<int32_t>{10, 4, 5, 3}));
  moved.move_item(1, 1);
  EXPECT_EQ(ids(moved), (std::vector<int32_t>{10, 4, 5, 3}));
  prefs.reset_to_defaults();
  EXPECT_EQ(ids(prefs), (std::vector<int32_t>{3, 4, 5, 10, 11, 30}));
}

}  // namespace

/*
 * Checks the list of reference object sizes: its order and ids across a save and a load, and which
 * stored sections replace the built-in entries. Ids for user entries come from a counter shared by
 * the whole class ReferenceObjectSize, and a load can move it forward. That counter outlives a
 * single test, so the fixture sets it back first.
 */
#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"

namespace {

using nlohmann::json;

class RefSizesGroup : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    // Without this, ids handed out by an earlier test would shift the 1000 and 1001 expected
    // below.
    ReferenceObjectSize::set_next_user_object_id(kFirstUserObjectSizeId);
  }
  static std::vector<int32_t> ids(const CorePrefs_ReferenceObjectSizes& p) {
    std::vector<int32_t> out;
    for (const auto& item : p.items) out.push_back(item.id);
    return out;
  }
};

const std::vector<int32_t> kBuiltIns = {3, 4, 5, 10, 11, 30};

TEST_F(RefSizesGroup, TheListSurvivesASaveAndALoadInItsOrder) {
  put(other_groups());
  JsonPrefs_ReferenceObjectSizes prefs;
  ReferenceObjectSize door = ReferenceObjectSize::make_user_entry();
  door.name = "Door";
  DisplayedValue width;
  width.unit_class = UnitClass::Length;
  ASSERT_EQ(width.set_decimal_text("0.86", Unit(BaseUnit::Meter, 0)), 0);
  door.set_width(width);
  prefs.add_item(door);
  // The new entry follows six built-in ones, so it has index 6 and moves to the front: 1000, 3, 4,
  // 5, 10, 11, 30. remove_item() takes an index too, so 3 removes the entry with id 5.
  prefs.move_item(6, 0);
  prefs.remove_item(3);
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_EQ(file_section()["editor"]["reference-object-sizes"], prefs.write_json());
  json before = other_groups();
  before["editor"].erase("reference-object-sizes");
  EXPECT_EQ(file_section_without("/editor/reference-object-sizes"), before);

  JsonPrefs_ReferenceObjectSizes back;
  EXPECT_EQ(back.load(), nullptr);
  EXPECT_EQ(back.items, prefs.items);
  EXPECT_EQ(ids(back), (std::vector<int32_t>{1000, 3, 4, 10, 11, 30}));
  // The load must not set the counter back, or the next entry would get the id 1000 a second time.
  EXPECT_EQ(ReferenceObjectSize::make_user_entry().id, 1001);
}

TEST_F(RefSizesGroup, LoadsThatKeepTheBuiltInEntries) {
  struct Row {
    const char* name;
    json section;
    bool problem;
  };
  // Another version is ignored without a problem, even though its list is empty.
  const Row rows[] = {
      {"no list", {{"editor", json::object()}}, false},
      {"version 2", {{"editor", {{"reference-object-sizes", {{"version", 2}, {"object-sizes", json::array()}}}}}}, false},
      {"list an array", {{"editor", {{"reference-object-sizes", json::array({1})}}}}, true},
      {"list a number", {{"editor", {{"reference-object-sizes", 4}}}}, true},
      {"editor a text", {{"editor", "x"}}, true},
  };
  for (const Row& r : rows) {
    put(r.section);
    JsonPrefs_ReferenceObjectSizes prefs;
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.name;
    EXPECT_EQ(ids(prefs), kBuiltIns) << r.name;
  }
}

TEST_F(RefSizesGroup, UnknownAndRepeatedIdsAreKept) {
  put({{"editor",
        {{"reference-object-sizes",
          {{"version", 1}, {"object-sizes", json::array({{{"id", 7}}, {{"id", 4}}, {{"id", 4}}, {{"id", 1003}}})}}}}}});
  JsonPrefs_ReferenceObjectSizes prefs;
  (void)prefs.load();
  EXPECT_EQ(ids(prefs), (std::vector<int32_t>{7, 4, 4, 1003}));
  // The counter goes one past the stored user id 1003, so new entries cannot collide with it.
  EXPECT_EQ(ReferenceObjectSize::get_next_user_object_id(), 1004);
}

TEST_F(RefSizesGroup, AnEmptyStoredListStaysEmpty) {
  // An empty list of version 1 is a valid choice and replaces the built-in entries, unlike a
  // missing list.
  put({{"editor", {{"reference-object-sizes", {{"version", 1}, {"object-sizes", json::array()}}}}}});
  JsonPrefs_ReferenceObjectSizes prefs;
  EXPECT_EQ(prefs.load(), nullptr);
  EXPECT_TRUE(prefs.items.empty());
}

}  // namespace

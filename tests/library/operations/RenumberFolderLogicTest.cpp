#include "library/operations/RenumberFolderLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "OperationsFixture.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/VNError_ProjectFolder_CannotRenumberContent.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/CaseInsensitiveOrder.h"

namespace {

// The dialog's comparator: case-insensitive.
using CaseInsensitive = CaseInsensitiveOrder;

struct Item {
  const char* title;
  int number;  // -1: none
  bool deleted = false;
  bool folder = false;
};

class RenumberTest : public OperationsTest {
 protected:
  // A new folder "Target" (t0, t1, ...) with items, each in a directory d0, d1, ...
  void fill(const std::vector<Item>& items, int start, int increment, bool folders_too = false) {
    target = dir / ("t" + std::to_string(rounds++));
    auto made = ProjectFolder::create(target, "Target").value();
    made->get_ifd()->content_start = start;
    made->get_ifd()->content_increment = increment;
    made->get_ifd()->content_numbering_for_folders = folders_too;
    ASSERT_TRUE(made->write_ifd().ok());
    int i = 0;
    for (const Item& item : items) {
      const Path path = target / ("d" + std::to_string(i++));
      std::shared_ptr<DataEntity> entity;
      if (item.folder) {
        entity = ProjectFolder::create(path, item.title).value();
      } else {
        CreateDataBundleLogic logic;
        logic.mode = CreateDataBundleLogic::at_path;
        logic.target_path = path.to_string();
        entity = logic.create_canvas(item.title).value();
      }
      if (item.number >= 0) {
        ASSERT_FALSE(entity->set_number(item.number));
      }
      if (item.deleted) {
        ASSERT_FALSE(entity->set_deletion_timestamp(1000));
      }
    }
    records.clear();
  }
  // title -> number (-1: none), read back from disk.
  std::map<std::string, int> numbers() {
    DataCache::get_instance().remove_subtree(Path());
    auto folder = ProjectFolder::open(target, false).value();
    std::map<std::string, int> out;
    auto content = ProjectFolder::get_content(*folder);
    for (const FolderContentEntry& e : content.value())
      if (e.entity) out[e.entity->get_title()] = e.entity->has_numbering_number() ? e.entity->get_number() : -1;
    return out;
  }
  std::shared_ptr<ProjectFolder> folder() { return ProjectFolder::open(target, false).value(); }
  CaseInsensitive comparator;
  Path target;
  int rounds = 0;
};

TEST_F(RenumberTest, Orders) {
  struct Case {
    const char* label;
    std::vector<Item> items;
    int start, increment;
    bool ignore_old;
    EntitySortCriterion criterion;
    EntitySortDirection direction;
    bool folders_too;
    std::map<std::string, int> expected;
  };
  const Case cases[] = {
      {"old numbers first, then by name",
       {{"b", 7}, {"a", 3}, {"d", -1}, {"c", -1}}, 1, 1, false, SortCriterion_Name, SortDirection_Ascending, false,
       {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
      {"natural and case-insensitive, start 10 step 5",
       {{"Image 10", -1}, {"Image 2", -1}, {"image 1", -1}}, 10, 5, true, SortCriterion_Name,
       SortDirection_Ascending, false, {{"image 1", 10}, {"Image 2", 15}, {"Image 10", 20}}},
      {"descending reverses only the unnumbered",
       {{"x", 5}, {"y", 2}, {"a", -1}, {"b", -1}}, 1, 1, false, SortCriterion_Name, SortDirection_Descending,
       false, {{"y", 1}, {"x", 2}, {"b", 3}, {"a", 4}}},
      {"deleted entries keep their numbers",
       {{"a", -1}, {"gone", 9, true}}, 1, 1, true, SortCriterion_Name, SortDirection_Ascending, false,
       {{"a", 1}, {"gone", 9}}},
      {"folders left alone unless numbered too",
       {{"b", -1}, {"a", 4, false, true}}, 1, 1, true, SortCriterion_Name, SortDirection_Ascending, false,
       {{"a", 4}, {"b", 1}}},
      {"folders mixed in by the order",
       {{"b", -1}, {"a", -1, false, true}}, 1, 1, true, SortCriterion_Name, SortDirection_Ascending, true,
       {{"a", 1}, {"b", 2}}},
      {"case, leading zeros and very long digit runs still end",
       {{"a", -1}, {"A", -1}, {"007", -1}, {"7", -1}, {"99999999999999999999", -1}, {"99999999999999999998", -1}},
       0, 1, true, SortCriterion_Name, SortDirection_Ascending, false, {}},
      {"negative increment", {{"a", -1}, {"b", -1}}, 5, -2, true, SortCriterion_Name, SortDirection_Ascending,
       false, {{"a", 5}, {"b", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fill(c.items, c.start, c.increment, c.folders_too);
    auto result = RenumberFolderLogic::renumber(folder(), c.ignore_old, c.criterion, c.direction, &comparator);
    ASSERT_TRUE(result.ok());
    auto got = numbers();
    if (c.expected.empty()) {
      // Some order: every number of 0 .. n-1 once.
      std::vector<int> values;
      for (const auto& [title, n] : got) values.push_back(n);
      std::sort(values.begin(), values.end());
      for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<int>(i));
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST_F(RenumberTest, EachNumberWrittenIsAnnouncedOnce) {
  fill({{"b", -1}, {"a", -1}, {"gone", 3, true}}, 1, 1);
  ASSERT_TRUE(RenumberFolderLogic::renumber(folder(), true, SortCriterion_Name, SortDirection_Ascending, &comparator)
                  .ok());
  EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 6 t0/d1 RenumberFolderLogic::renumber",
                                                      "1 6 t0/d0 RenumberFolderLogic::renumber"}));
  records.clear();
  ASSERT_TRUE(RenumberFolderLogic::remove_all_numbers(folder()).ok());
  EXPECT_EQ(records.size(), 3u);  // the deleted one too
  for (const auto& r : records) EXPECT_EQ(r.origin, "RenumberFolderLogic::remove_all_numbers");
  EXPECT_EQ(numbers(), (std::map<std::string, int>{{"a", -1}, {"b", -1}, {"gone", -1}}));
}

TEST_F(RenumberTest, NumbersOutsideTheRangeStopBeforeAnyWrite) {
  struct Case {
    int start, increment;
  };
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  const Case cases[] = {{max, 1}, {max - 1, 2}, {min, -1}, {0, max}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.increment));
    fill({{"a", 4}, {"b", -1}, {"c", -1}}, c.start, c.increment);
    auto result = RenumberFolderLogic::renumber(folder(), true, SortCriterion_Name, SortDirection_Ascending,
                                                &comparator);
    ASSERT_FALSE(result.ok());
    auto* error = dynamic_cast<const VNError_ProjectFolder_CannotRenumberContent*>(result.get_error().get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->get_title(), "Target");
    EXPECT_EQ(numbers(), (std::map<std::string, int>{{"a", 4}, {"b", -1}, {"c", -1}}));
    EXPECT_TRUE(records.empty());
  }
}

TEST_F(RenumberTest, NumberedContent) {
  struct Case {
    std::vector<Item> items;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{{"a", -1}}, false},
      {{{"a", -1}, {"gone", 2, true}}, true},
      {{{"f", 1, false, true}}, true},
  };
  for (const Case& c : cases) {
    fill(c.items, 1, 1);
    auto result = RenumberFolderLogic::has_numbered_content(folder());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), c.expected);
  }
  // An empty folder renumbers without a record.
  fill({}, 1, 1);
  EXPECT_TRUE(RenumberFolderLogic::renumber(folder(), false, SortCriterion_Name, SortDirection_Ascending, &comparator)
                  .ok());
  EXPECT_TRUE(records.empty());
}

}  // namespace

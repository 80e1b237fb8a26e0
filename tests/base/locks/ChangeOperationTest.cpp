/*
 * Pins the numeric codes of ChangeOperation and checks that its constructor and copy constructor
 * fill each field as expected.
 */
#include "base/locks/ChangeOperation.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The codes are shared with every listener and the sync state: they never change.
TEST(ChangeOperation, CodesAreFixed) {
  struct Case {
    int32_t code;
    int32_t expected;
  };
  // Entity kinds and operations are numbered separately, so project_folder and created are both 0;
  // a code means something only together with the field that holds it.
  const Case cases[] = {
      {ChangeOperation::project_folder, 0},    {ChangeOperation::data_bundle, 1},
      {ChangeOperation::created, 0},           {ChangeOperation::will_mark_deleted, 1},
      {ChangeOperation::marked_deleted, 2},    {ChangeOperation::will_delete, 3},
      {ChangeOperation::deleted, 4},           {ChangeOperation::path_changed, 5},
      {ChangeOperation::metadata_changed, 6},  {ChangeOperation::content_changed, 7},
      {ChangeOperation::thumbnail_ready, 8},   {ChangeOperation::thumbnail_failed, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected);
}

TEST(ChangeOperation, ConstructorLeavesOldPathEmptyAndCopiesKeepEveryField) {
  // Checked at compile time: adding a default constructor would stop this file from building.
  static_assert(!std::is_default_constructible<ChangeOperation>::value, "a record always names its entity");
  ChangeOperation op("lib/A/img", ChangeOperation::data_bundle, ChangeOperation::path_changed, "test/move");
  EXPECT_EQ(op.entity_kind, ChangeOperation::data_bundle);
  EXPECT_EQ(op.operation, ChangeOperation::path_changed);
  EXPECT_EQ(op.path, "lib/A/img");
  EXPECT_TRUE(op.old_path.empty());
  EXPECT_EQ(op.origin, "test/move");
  // The constructor takes no old path, so a rename sets it afterwards; the copy below must carry
  // it too.
  op.old_path = "lib/B/img";
  const ChangeOperation copy(op);
  EXPECT_EQ(copy.old_path, "lib/B/img");
  EXPECT_EQ(copy.path, op.path);
  EXPECT_EQ(copy.origin, op.origin);
  EXPECT_EQ(copy.entity_kind, op.entity_kind);
  EXPECT_EQ(copy.operation, op.operation);
}

}  // namespace

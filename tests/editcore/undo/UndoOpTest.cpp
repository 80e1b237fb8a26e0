#include "editcore/undo/UndoOp.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "editcore/undo/UndoHistory.h"
#include "editcore/undo/UndoOwner.h"

namespace {

// depth and suppression are checked at each marked point of a sequence.
struct Expect {
  uint32_t depth;
  int32_t suppression;
};

void check(const UndoOwner& o, Expect e, const char* where) {
  EXPECT_EQ(o.history.get_depth(), e.depth) << where;
  EXPECT_EQ(o.history.get_suppression_count(), e.suppression) << where;
}

struct OpCase {
  const char* name;
  std::function<void(UndoOwner&)> sequence;
  int32_t snapshots;  // at the end, after every op is gone
};

class OpSequences : public testing::TestWithParam<OpCase> {};

TEST_P(OpSequences, KeepDepthAndSuppressionRight) {
  UndoOwner o(50);
  GetParam().sequence(o);
  check(o, {0, 0}, "end");
  EXPECT_EQ(o.history.snapshot_count(), GetParam().snapshots);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpSequences,
    testing::Values(
        OpCase{"EmptyOpDoesNothing",
               [](UndoOwner& o) {
                 UndoOp a;
                 UndoOp b(a);
                 a = b;
                 a = std::move(b);
                 a.set_changed(true);
                 a.close();
                 EXPECT_FALSE(a.is_active());
                 check(o, {0, 0}, "empty");
               },
               0},
        OpCase{"CopyClosesOnceEach",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 o.edit();
                 a.set_changed(true);
                 UndoOp b(a);
                 check(o, {2, 0}, "copied");
                 EXPECT_EQ(b.get_changed(), UndoOp::kChangedTrue);
                 a.close();
                 check(o, {1, 0}, "first closed");
                 EXPECT_EQ(o.history.snapshot_count(), 1);
                 b.close();
                 b.close();
               },
               2},
        OpCase{"SelfCopyAssignmentChangesNothing",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 a.set_changed(false);
                 UndoOp& same = a;
                 a = same;
                 check(o, {1, 0}, "self copy");
                 EXPECT_EQ(a.get_changed(), UndoOp::kChangedFalse);
               },
               1},
        OpCase{"SelfMoveAssignmentChangesNothing",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 UndoOp& same = a;
                 a = std::move(same);
                 check(o, {1, 0}, "self move");
                 EXPECT_TRUE(a.is_active());
               },
               2},
        OpCase{"MoveHandsTheStepOver",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 a.set_changed(false);
                 UndoOp b(std::move(a));
                 EXPECT_FALSE(a.is_active());  // NOLINT: checking the moved-from state
                 a.close();
                 check(o, {1, 0}, "moved");
                 EXPECT_EQ(b.get_changed(), UndoOp::kChangedFalse);
               },
               1},
        OpCase{"MoveAssignmentOverAnOpenOpClosesItAsUnset",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 a.set_changed(false);  // not passed on by the assignment
                 UndoOp b = o.history.begin_step(false, "y", nullptr);
                 check(o, {2, 0}, "two open");
                 a = std::move(b);
                 check(o, {1, 0}, "assigned");
                 EXPECT_EQ(a.get_changed(), UndoOp::kChangedUnset);
               },
               2},
        OpCase{"NewStepAssignedOverAnOpenOne",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 o.edit();
                 a = o.history.begin_step(false, "y", nullptr);
                 check(o, {1, 0}, "reassigned");
               },
               2},
        OpCase{"CopyAssignmentEntersThenClosesTheHeldOp",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 UndoOp b = o.history.begin_step(false, "y", nullptr);
                 b.set_changed(true);
                 b = a;
                 check(o, {2, 0}, "copy assigned");
                 EXPECT_EQ(b.get_changed(), UndoOp::kChangedUnset);
                 b.set_changed(false);
                 a.set_changed(false);
               },
               1},
        OpCase{"OutermostOpAssignedOverRecordsAsUnset",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 a.set_changed(false);
                 a = UndoOp();
                 check(o, {0, 0}, "closed");
                 EXPECT_EQ(o.history.snapshot_count(), 2);
               },
               2},
        OpCase{"PassiveCopiesCountTwice",
               [](UndoOwner& o) {
                 UndoOp p = o.history.suppress();
                 UndoOp q(p);
                 check(o, {0, 2}, "copied");
                 UndoOp r;
                 r = q;
                 check(o, {0, 3}, "assigned");
                 p.close();
                 q = std::move(r);
                 check(o, {0, 1}, "moved");
               },
               0},
        OpCase{"StepOpenedUnderSuppressionAndClosedAfterItNeverUnderflows",
               [](UndoOwner& o) {
                 UndoOp p = o.history.suppress();
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 p.close();
                 a.close();
                 check(o, {0, 0}, "closed out of order");
                 EXPECT_FALSE(o.history.can_undo());
               },
               0},
        OpCase{"StepsInsideAPassiveOp",
               [](UndoOwner& o) {
                 o.step('T');
                 UndoOp p = o.history.suppress();
                 {
                   UndoOp a = o.history.begin_step(true, "x", nullptr);
                   UndoOp b = o.history.begin_step(true, "y", nullptr);
                   UndoOp c(b);
                   b = a;
                   a.set_changed(true);
                   o.edit();
                   check(o, {0, 1}, "inside passive");
                 }
                 p.close();
                 EXPECT_FALSE(p.is_active());
               },
               2},
        OpCase{"PassiveOpInsideAStep",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 {
                   UndoOp p = o.history.suppress();
                   o.step('T');
                   check(o, {1, 1}, "passive inside");
                 }
                 a.set_changed(false);
               },
               1},
        OpCase{"OpDestroyedWithoutClose",
               [](UndoOwner& o) {
                 {
                   UndoOp a = o.history.begin_step(false, "x", nullptr);
                   o.edit();
                   UndoOp b = a;
                 }
                 check(o, {0, 0}, "gone");
               },
               2},
        OpCase{"SetChangedReturnsItsArgument",
               [](UndoOwner& o) {
                 UndoOp a = o.history.begin_step(false, "x", nullptr);
                 EXPECT_TRUE(a.set_changed(true));
                 EXPECT_FALSE(a.set_changed(false));
               },
               1}),
    [](const testing::TestParamInfo<OpCase>& info) { return std::string(info.param.name); });

TEST(UndoOp, AssignmentBetweenHistoriesThatFailsToCloseLeavesBothAsTheyWere) {
  UndoOwner broken(50, nlohmann::json{{"edit", 0}}, UndoOwner::kUndoState);
  UndoOwner other(50);
  {
    UndoOp a = broken.history.begin_step(false, "x", nullptr);
    UndoOp b = other.history.begin_step(false, "y", nullptr);
    EXPECT_THROW(a = b, std::bad_function_call);
    check(other, {1, 0}, "source");
    check(broken, {1, 0}, "target");
    a.set_changed(false);
    a.close();
  }
  check(broken, {0, 0}, "broken end");
  check(other, {0, 0}, "other end");
}

}  // namespace

/*
 * Drives an undo history through scripted steps, undos, redos, saves and truncations, and checks
 * its indices, its stored states and the exact hook calls. An UndoOwner holds both the document
 * and the history, which reads and restores that document through hooks. Snapshot 0 is the state
 * before the first step, so n separate steps leave n + 1 snapshots until the maximum trims them.
 * Later tests remove a hook or make restoring throw, and expect the history to stay as it was.
 */
#include "editcore/undo/UndoHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editcore/undo/UndoOwner.h"
#include "support/CrashLogRecorder.h"

namespace {

// Equal texts at different addresses: labels are compared by text.
const char kDragA[] = "drag-point";
const char kDragB[] = "drag-point";
const char kOther[] = "flatref:color";
// Both keys hold 0 on purpose: they are told apart by address, so equal values must not make two
// steps merge.
const int kKey1 = 0;
const int kKey2 = 0;

// One script with the state expected after it. The two call lists are complete and in order, so an
// extra notification fails a case just as a missing one does.
struct HistoryCase {
  const char* name;
  int32_t maximum;
  std::function<void(UndoOwner&)> script;
  int32_t snapshots;
  // Index of the snapshot the document stands at; -1 while the history is empty.
  int32_t current;
  // Index of the saved snapshot; -1 when there is none, or when it was merged away, cut off or
  // trimmed.
  int32_t saved;
  // Each entry is one call: "u" or "-" for undo available, then "r" or "-" for redo available.
  std::vector<std::string> undo_calls;
  std::vector<bool> saved_calls;
  int doc_edit;  // "edit" of the document at the end
};

class HistoryCases : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryCases, Run) {
  const HistoryCase& c = GetParam();
  UndoOwner o(c.maximum);
  // Ops that are local to the script close when it returns, so the checks below see their effect
  // and a depth of 0.
  c.script(o);
  EXPECT_EQ(o.history.snapshot_count(), c.snapshots);
  EXPECT_EQ(o.history.get_current_index(), c.current);
  EXPECT_EQ(o.history.get_saved_index(), c.saved);
  EXPECT_EQ(o.undo_calls, c.undo_calls);
  EXPECT_EQ(o.saved_calls, c.saved_calls);
  EXPECT_EQ(o.doc.value("edit", -1), c.doc_edit);
  EXPECT_EQ(o.history.get_depth(), 0u);
  EXPECT_EQ(o.history.get_suppression_count(), 0);
  EXPECT_EQ(o.mismatches, 0);
  EXPECT_EQ(o.unsuppressed_restores, 0);
}

// A step that says true and carries the merge flag; whether it really merges depends on the step
// recorded before it.
const auto merging = [](UndoOwner& o, const char* label, const void* key) { o.step('T', label, key, true); };

// As an example of reading a row, the first case goes from an empty history to snapshots 0 and 1.
// Current is 1 and saved stays at 0, so undo becomes available ("u-") and the saved state is left
// (false).
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCases,
    testing::Values(
        HistoryCase{"FirstStepRecordsStateBeforeAndAfter", 50, [](UndoOwner& o) { o.step('T'); }, 2, 1, 0,
                    {"u-"}, {false}, 1},
        HistoryCase{"StepSayingFalseRecordsNothing", 50, [](UndoOwner& o) { o.step('F'); }, 1, 0, 0, {}, {}, 0},
        HistoryCase{"StepSayingNothingRecords", 50, [](UndoOwner& o) { o.step('U'); }, 2, 1, 0, {"u-"}, {false}, 1},
        HistoryCase{"UnsetStepWithoutEditRecordsEqualState", 50,
                    [](UndoOwner& o) { o.history.begin_step(false, "x", nullptr); }, 2, 1, 0, {"u-"}, {false}, 0},
        HistoryCase{"InnerTrueOuterFalseRecordsOneStep", 50,
                    [](UndoOwner& o) {
                      UndoOp outer = o.history.begin_step(false, "outer", nullptr);
                      {
                        // The inner op opens and closes within the outer one, so its true must be
                        // carried over to the outer close.
                        UndoOp inner = o.history.begin_step(true, "inner", nullptr);
                        o.edit();
                        inner.set_changed(true);
                      }
                      // With the inner op closed, the outer still holds depth 1, and nothing can
                      // be undone until it closes too.
                      EXPECT_EQ(o.history.get_depth(), 1u);
                      EXPECT_FALSE(o.history.can_undo());
                      // A false here does not cancel the inner true: one step is recorded.
                      outer.set_changed(false);
                    },
                    2, 1, 0, {"u-"}, {false}, 1},
        HistoryCase{"InnerFalseOuterUnsetRecordsNothing", 50,
                    [](UndoOwner& o) {
                      UndoOp outer = o.history.begin_step(false, "outer", nullptr);
                      UndoOp inner = o.history.begin_step(false, "inner", nullptr);
                      // The outer op says nothing, so this false decides and just the starting
                      // snapshot remains.
                      inner.set_changed(false);
                      inner.close();
                    },
                    1, 0, 0, {}, {}, 0},
        HistoryCase{"ThreeMergingStepsMakeOne", 50,
                    [](UndoOwner& o) {
                      // Each merge replaces snapshot 1, leaving two snapshots and edit 3. Every
                      // step lands on index 1 and reports "u-", but only the first one leaves the
                      // saved state.
                      for (int i = 0; i < 3; ++i) merging(o, kDragA, &kKey1);
                    },
                    2, 1, 0, {"u-", "u-", "u-"}, {false}, 3},
        HistoryCase{"EqualLabelTextsAtOtherAddressesMerge", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      merging(o, kDragB, &kKey1);
                    },
                    2, 1, 0, {"u-", "u-"}, {false}, 2},
        HistoryCase{"NullKeysMerge", 50,
                    [](UndoOwner& o) {
                      // Null is a key like any other here: two null keys match.
                      merging(o, kDragA, nullptr);
                      merging(o, kDragA, nullptr);
                    },
                    2, 1, 0, {"u-", "u-"}, {false}, 2},
        HistoryCase{"OtherKeyInBetweenSplitsIntoThree", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      // A step is compared with the one recorded just before it, not with older
                      // ones. The third step therefore cannot join the first, and three steps plus
                      // the start make four snapshots.
                      merging(o, kDragA, &kKey2);
                      merging(o, kDragA, &kKey1);
                    },
                    4, 3, 0, {"u-"}, {false}, 3},
        HistoryCase{"OtherLabelSameKeyDoesNotMerge", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      merging(o, kOther, &kKey1);
                    },
                    3, 2, 0, {"u-"}, {false}, 2},
        HistoryCase{"SecondStepWithoutMergeFlagDoesNotMerge", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      // Stands apart in both directions: it does not merge into the step before
                      // it, and the merging step after it cannot merge into it.
                      o.step('T', kDragA, &kKey1, false);
                      merging(o, kDragA, &kKey1);
                    },
                    4, 3, 0, {"u-"}, {false}, 3},
        HistoryCase{"StepRecordingNothingKeepsTheMergeChain", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      // A step that records nothing leaves the remembered label and key alone, so
                      // the steps on either side of it still merge.
                      o.step('F', kOther, nullptr, false);
                      merging(o, kDragA, &kKey1);
                    },
                    2, 1, 0, {"u-", "u-"}, {false}, 2},
        HistoryCase{"MergingStepAfterUndoAndRedoNeverMerges", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      merging(o, kDragA, &kKey1);
                      // Undo ends the merge chain, and the redo does not bring it back although
                      // the same snapshot is current again. The last step thus becomes snapshot 3.
                      o.history.undo();
                      o.history.redo();
                      merging(o, kDragA, &kKey1);
                    },
                    4, 3, 0, {"u-", "ur", "u-"}, {false}, 3},
        HistoryCase{"MergingStepAfterUndoDropsTheRedoTail", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      merging(o, kDragA, &kKey1);
                      o.history.undo();
                      // Recorded from index 1, this step cuts off the old snapshot 2 and takes its
                      // place. The document ends at edit 3, not 2: edit numbers keep counting
                      // across an undo.
                      merging(o, kDragA, &kKey1);
                    },
                    3, 2, 0, {"u-", "ur", "u-"}, {false}, 3},
        HistoryCase{"MarkSavedThenUndoAndRedo", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      // Saving at index 1 reports true; the undo then leaves the saved state
                      // (false) and the redo returns to it (true).
                      o.history.mark_saved();
                      o.history.undo();
                      o.history.redo();
                    },
                    2, 1, 1, {"u-", "-r", "u-"}, {false, true, false, true}, 1},
        HistoryCase{"NewStepBelowTheSavedOneLosesIt", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.mark_saved();
                      o.history.undo();
                      // The saved snapshot 1 lay ahead and is dropped with the redo tail. The new
                      // snapshot 1 holds another state, so moving to and from it must not report a
                      // saved change.
                      o.step('T');
                      o.history.undo();
                      o.history.redo();
                    },
                    2, 1, -1, {"u-", "-r", "u-", "-r", "u-"}, {false, true, false}, 2},
        HistoryCase{"MergeIntoTheSavedSnapshotLosesIt", 50,
                    [](UndoOwner& o) {
                      merging(o, kDragA, &kKey1);
                      o.history.mark_saved();
                      // The merge replaces the very snapshot that was saved, so the mark goes to
                      // -1 and false is reported.
                      merging(o, kDragA, &kKey1);
                    },
                    2, 1, -1, {"u-", "u-"}, {false, true, false}, 2},
        HistoryCase{"MarkSavedTwiceReportsOnce", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.mark_saved();
                      // The second call finds the saved index already at current and stays silent.
                      o.history.mark_saved();
                    },
                    2, 1, 1, {"u-"}, {false, true}, 1},
        HistoryCase{"SixtyStepsKeepFiftySnapshots", 50,
                    [](UndoOwner& o) {
                      for (int i = 0; i < 60; ++i) o.step('T');
                      // Sixty steps make 61 states, edits 0 to 60. A maximum of 50 drops the 11
                      // oldest, so index 0 holds edit 11 and 49 undos lead back to it.
                      EXPECT_EQ(o.edit_of(0), 11);
                      int undos = 0;
                      while (o.history.can_undo()) {
                        o.history.undo();
                        ++undos;
                      }
                      EXPECT_EQ(undos, 49);
                    },
                    50, 0, -1, {"u-", "ur", "-r"}, {false}, 11},
        HistoryCase{"TrimShiftsTheSavedIndexThenLosesIt", 3,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.mark_saved();
                      // Fills the history to its three snapshots, with the saved one at index 1.
                      o.step('T');
                      // The first trim moves the saved snapshot from index 1 to 0; it is still
                      // held.
                      o.step('T');
                      EXPECT_EQ(o.history.get_saved_index(), 0);
                      // The second trim drops it. No further saved call follows, because the
                      // history had already left that state.
                      o.step('T');
                    },
                    3, 2, -1, {"u-"}, {false, true, false}, 4},
        HistoryCase{"TruncateAtTheNewestDoesNothing", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.truncate_redo();
                    },
                    2, 1, 0, {"u-"}, {false}, 1},
        HistoryCase{"UndoThenTruncateDiscardsTheStep", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.step('T');
                      o.history.undo();
                      // Removes the redo tail but keeps the position, so undo stays available and
                      // "u-" is reported.
                      o.history.truncate_redo();
                    },
                    2, 1, 0, {"u-", "ur", "u-"}, {false}, 1},
        HistoryCase{"TruncatingTheSavedSnapshotLosesIt", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.mark_saved();
                      o.history.undo();
                      // Drops the saved snapshot 1 while the history stands at 0. With neither
                      // undo nor redo left, the call is "--".
                      o.history.truncate_redo();
                    },
                    1, 0, -1, {"u-", "-r", "--"}, {false, true, false}, 0},
        HistoryCase{"TruncateWhileAnOpIsOpenDoesNothing", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.history.undo();
                      UndoOp op = o.history.begin_step(false, "x", nullptr);
                      // Saying false keeps the op's own close from recording a step, which would
                      // cut the redo tail and hide whether truncate_redo did.
                      op.set_changed(false);
                      o.history.truncate_redo();
                    },
                    2, 0, 0, {"u-", "-r"}, {false, true}, 0},
        HistoryCase{"PassiveOpSuppressesEverything", 50,
                    [](UndoOwner& o) {
                      UndoOp passive = o.history.suppress();
                      // The edit reaches the document, hence edit 1 at the end, but not even the
                      // starting snapshot is taken.
                      o.step('T');
                      // A step opened under suppression adds no depth, and the true set on it
                      // below has no effect.
                      UndoOp op = o.history.begin_step(false, "x", nullptr);
                      EXPECT_EQ(o.history.get_depth(), 0u);
                      op.set_changed(true);
                    },
                    0, -1, -1, {}, {}, 1},
        HistoryCase{"RedoOfTheLastStepReports", 50,
                    [](UndoOwner& o) {
                      o.step('T');
                      o.step('T');
                      o.history.undo();
                      // Reaching the newest snapshot takes redo away, so "u-" is reported although
                      // undo was available all along.
                      o.history.redo();
                    },
                    3, 2, 0, {"u-", "ur", "u-"}, {false}, 2},
        HistoryCase{"UndoWithinTheMiddleReportsNothing", 50,
                    [](UndoOwner& o) {
                      for (int i = 0; i < 3; ++i) o.step('T');
                      // Leaving the newest snapshot makes redo available ("ur"). The next two
                      // moves, 3 to 1 counted from here as 2 to 1 and back to 2, change no
                      // availability and report nothing.
                      o.history.undo();
                      o.history.undo();
                      o.history.redo();
                    },
                    4, 2, 0, {"u-", "ur"}, {false}, 2},
        HistoryCase{"UndoAndRedoPastTheEndsDoNothing", 50,
                    [](UndoOwner& o) {
                      // Both calls meet an empty history, where there is no snapshot to restore.
                      o.history.undo();
                      o.history.redo();
                      o.step('T');
                      o.history.redo();
                      o.history.undo();
                      // The history is already at index 0, so this changes nothing and makes no
                      // hook call.
                      o.history.undo();
                    },
                    2, 0, 0, {"u-", "-r"}, {false, true}, 0}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(UndoHistory, InitialStateIsSnapshotZeroAndNotSaved) {
  UndoOwner o(50, nlohmann::json{{"edit", 0}, {"initial", true}});
  EXPECT_EQ(o.history.snapshot_count(), 1);
  EXPECT_FALSE(o.history.at_saved_state());
  o.step('T');
  // The saved index is -1 while current is 0, so the step does not leave a saved state and no call
  // is due.
  EXPECT_EQ(o.saved_calls, std::vector<bool>{});
  o.history.undo();
  EXPECT_TRUE(o.doc.value("initial", false));
  // The starting state was handed in, so the document is read just once, when the step closes.
  EXPECT_EQ(o.get_calls, 1);
}

TEST(UndoHistory, InitStartsOver) {
  UndoOwner o(50);
  o.step('T');
  o.step('T');
  // Runs on a history that holds three snapshots, all of which must go. The new hooks do nothing,
  // so the checks see the effect of init alone.
  o.history.init([] { return nlohmann::json(); }, [](const nlohmann::json&) {}, [](bool, bool) {}, [](bool) {});
  EXPECT_EQ(o.history.snapshot_count(), 0);
  EXPECT_EQ(o.history.get_current_index(), -1);
  // Current and saved are both -1 after init, and being equal counts as the saved state.
  EXPECT_TRUE(o.history.at_saved_state());
  EXPECT_FALSE(o.history.can_undo());
}

TEST(UndoHistory, RestoreRunsSuppressed) {
  UndoOwner o(50);
  o.step('T');
  int32_t seen = -1;
  // Replaces the owner's hooks and clears the first step, so the two snapshots expected below come
  // from the step after this call.
  o.history.init(
      [&o] { return o.doc; },
      [&](const nlohmann::json& s) {
        // Captured during the restore, since the count is back at 0 once undo returns.
        seen = o.history.get_suppression_count();
        o.doc = s;
        o.step('T');  // a change made while restoring records nothing
      },
      [](bool, bool) {}, [](bool) {});
  o.step('T');
  o.history.undo();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(o.history.snapshot_count(), 2);
  EXPECT_EQ(o.history.get_suppression_count(), 0);
}

// A missing hook: the operation throws and the history is as it was.
struct MissingHookCase {
  const char* name;
  unsigned missing;
  bool with_initial_state;
  // Brings the history to the point of failure and must itself succeed. It may leave an op open in
  // the second argument for failing to work on.
  std::function<void(UndoOwner&, UndoOp&)> before;
  std::function<void(UndoOwner&, UndoOp&)> failing;
};

// A copy of what can be observed of a history, taken before the failing call and compared with the
// state after it.
struct Fingerprint {
  nlohmann::json snapshots = nlohmann::json::array();
  int32_t current, saved, suppression;
  uint32_t depth;
  bool can_undo, can_redo;
  explicit Fingerprint(const UndoHistory& h)
      : current(h.get_current_index()),
        saved(h.get_saved_index()),
        suppression(h.get_suppression_count()),
        depth(h.get_depth()),
        can_undo(h.can_undo()),
        can_redo(h.can_redo()) {
    // Stores the snapshots by value, so later changes to the history do not reach the earlier
    // copy.
    for (int32_t i = 0; i < h.snapshot_count(); ++i) snapshots.push_back(h.get_snapshot(i));
  }
  bool operator==(const Fingerprint& o) const {
    return snapshots == o.snapshots && current == o.current && saved == o.saved && suppression == o.suppression &&
           depth == o.depth && can_undo == o.can_undo && can_redo == o.can_redo;
  }
};

class MissingHooks : public testing::TestWithParam<MissingHookCase> {};

TEST_P(MissingHooks, ThrowAndLeaveTheHistoryAsItWas) {
  const MissingHookCase& c = GetParam();
  CrashLogRecorder recorder;
  UndoOwner o(50, c.with_initial_state ? std::optional<nlohmann::json>(nlohmann::json{{"edit", 0}}) : std::nullopt,
              c.missing);
  bool still_open;
  {
    // Declared in an inner scope so that its destructor runs before the depth and warning checks,
    // while the history and the recorder still exist.
    UndoOp op;
    c.before(o, op);
    const Fingerprint before(o.history);
    // Calling an empty std::function throws this exception, which has to pass through the history
    // to the caller.
    EXPECT_THROW(c.failing(o, op), std::bad_function_call);
    EXPECT_TRUE(Fingerprint(o.history) == before);
    // Read before the op is destroyed. It is true for the failed closes, and false where no op was
    // opened or begin_step threw.
    still_open = op.is_active();
  }
  // An op left open goes away without a crash, gives the depth back and warns.
  EXPECT_EQ(o.history.get_depth(), 0u);
  EXPECT_EQ(o.history.get_suppression_count(), 0);
  // Checks both directions: an op left open must warn, and a case without one must not.
  EXPECT_EQ(recorder.has_tag("warn UndoOp"), still_open);
}

// Each case leaves out the hook that its failing call needs. Beginning on an empty history reads
// the document, and a first close reports both undo and saved state. The mark_saved case starts
// with an initial state, because an empty history has nothing to mark and would not reach the
// hook.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingHooks,
    testing::Values(
        MissingHookCase{"BeginOnEmptyHistoryWithoutGetState", UndoOwner::kGetState, false,
                        [](UndoOwner&, UndoOp&) {},
                        [](UndoOwner& o, UndoOp& op) { op = o.history.begin_step(false, "x", nullptr); }},
        MissingHookCase{"CloseWithoutUndoStateHook", UndoOwner::kUndoState, false,
                        [](UndoOwner& o, UndoOp& op) { op = o.history.begin_step(false, "x", nullptr); },
                        [](UndoOwner&, UndoOp& op) { op.close(); }},
        MissingHookCase{"CloseWithoutSavedStateHook", UndoOwner::kSavedState, false,
                        [](UndoOwner& o, UndoOp& op) { op = o.history.begin_step(false, "x", nullptr); },
                        [](UndoOwner&, UndoOp& op) { op.close(); }},
        MissingHookCase{"UndoWithoutRestore", UndoOwner::kRestore, false,
                        [](UndoOwner& o, UndoOp&) { o.step('T'); },
                        [](UndoOwner& o, UndoOp&) { o.history.undo(); }},
        MissingHookCase{"MarkSavedWithoutSavedStateHook", UndoOwner::kSavedState, true, [](UndoOwner&, UndoOp&) {},
                        [](UndoOwner& o, UndoOp&) { o.history.mark_saved(); }},
        MissingHookCase{"MergingCloseWithoutUndoStateHook", UndoOwner::kUndoState, true,
                        [](UndoOwner& o, UndoOp& op) { op = o.history.begin_step(true, kDragA, &kKey1); },
                        [](UndoOwner&, UndoOp& op) { op.close(); }},
        MissingHookCase{"AssignmentClosingTheHeldOpWithoutUndoStateHook", UndoOwner::kUndoState, true,
                        [](UndoOwner& o, UndoOp& op) { op = o.history.begin_step(false, "x", nullptr); },
                        [](UndoOwner&, UndoOp& op) { op = UndoOp(); }}),
    [](const testing::TestParamInfo<MissingHookCase>& info) { return std::string(info.param.name); });

TEST(UndoHistory, MissingGetStateOnCloseLeavesTheOpOpenAndItsDestructionGivesTheDepthBack) {
  CrashLogRecorder recorder;
  // With an initial state, begin_step needs no document read, so the missing hook is first reached
  // in close.
  UndoOwner o(50, nlohmann::json{{"edit", 0}}, UndoOwner::kGetState);
  {
    UndoOp op = o.history.begin_step(false, "x", nullptr);
    o.edit();
    EXPECT_THROW(op.close(), std::bad_function_call);
    // The failed close keeps the op active and its depth counted, so destroying it is what brings
    // the depth back to 0.
    EXPECT_TRUE(op.is_active());
    EXPECT_EQ(o.history.get_depth(), 1u);
    EXPECT_EQ(o.history.snapshot_count(), 1);
  }
  EXPECT_EQ(o.history.get_depth(), 0u);
  EXPECT_TRUE(recorder.has_tag("warn UndoOp"));
  // Destroying the op records nothing: the edit stays in the document, but the history keeps its
  // single snapshot.
  EXPECT_EQ(o.history.snapshot_count(), 1);
}

TEST(UndoHistory, ThrowingRestoreLeavesTheIndexAndSuppressionAsTheyWere) {
  UndoOwner o(50);
  o.step('T');
  o.step('T');
  // Stands at index 1 of 0 to 2, so both undo and redo have a snapshot to restore and reach the
  // failing hook.
  o.history.undo();
  o.fail_restore = true;
  for (auto move : {&UndoHistory::undo, &UndoHistory::redo}) {
    EXPECT_THROW((o.history.*move)(), std::runtime_error);
    // An index moved before the restore and not put back would show here as 0 after undo or 2
    // after redo.
    EXPECT_EQ(o.history.get_current_index(), 1);
    EXPECT_EQ(o.history.get_suppression_count(), 0);
  }
  o.fail_restore = false;
  // The history stays usable after the failures: the same redo now succeeds and brings back edit
  // 2.
  o.history.redo();
  EXPECT_EQ(o.doc.value("edit", 0), 2);
}

}  // namespace

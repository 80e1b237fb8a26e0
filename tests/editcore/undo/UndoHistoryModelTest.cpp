// Random sequences of steps, undos, redos, truncations and saves, run against
// a plain model of the history: a list of states with current and saved indices.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editcore/undo/UndoHistory.h"
#include "editcore/undo/UndoOwner.h"

namespace {

// Two arrays with the same text at different addresses, so a history that compared label pointers
// would part from the model.
const char kLabelA1[] = "drag-point";
const char kLabelA2[] = "drag-point";
const char kLabelB[] = "measure:color";
const char* const kLabels[] = {kLabelA1, kLabelA2, kLabelB, nullptr};
// The values do not matter: keys are compared by address.
const int kKeys[2] = {};
const void* const kKeyChoices[] = {nullptr, &kKeys[0], &kKeys[1]};

// Predicts the history's snapshots, indices and hook calls with simple list operations. An index
// of -1 means none. Each method mirrors one history operation and logs the notifications it should
// cause, so that compare can hold both logs against each other.
struct Model {
  int32_t maximum = 0;
  std::vector<nlohmann::json> states;
  int32_t current = -1;
  int32_t saved = -1;
  const char* last_label = nullptr;
  const void* last_key = nullptr;
  nlohmann::json doc;
  std::vector<std::string> undo_calls;
  std::vector<bool> saved_calls;

  int32_t size() const { return static_cast<int32_t>(states.size()); }
  static std::string flags(bool u, bool r) { return std::string(u ? "u" : "-") + (r ? "r" : "-"); }

  // The first step on an empty history stores the state before the edit, which also counts as
  // saved. A history given an initial state already has current 0 and skips this, so its saved
  // index stays -1.
  void enter() {
    if (current != -1) return;
    states.push_back(doc);
    current = saved = 0;
  }
  // The order matters: merge, cut the redo tail, append, then trim. With maximum 3, current 2 and
  // saved 0, appending makes four states; trimming drops the oldest, leaving current at 2 and
  // saved at -1.
  void record(bool merge, const char* label, const void* key) {
    const int32_t c0 = current, s0 = saved;
    // A null label prevents merging, but two null keys are equal and allow it.
    if (merge && label && last_label && key == last_key && std::strcmp(label, last_label) == 0) {
      // Merging removes the previous step's result, and the new state then takes its place. If
      // that result was the saved state, the saved mark is lost.
      if (current == size() - 1) --current;
      if (saved == size() - 1) saved = -1;
      states.pop_back();
    }
    const bool tail = current + 1 < size();
    states.resize(static_cast<size_t>(current + 1));
    if (saved > current) saved = -1;
    states.push_back(doc);
    ++current;
    while (maximum > 0 && size() > maximum) {
      states.erase(states.begin());
      --current;
      if (saved >= 0) --saved;
    }
    // A step without the merge flag clears the label, so the next step cannot merge into it.
    last_label = merge ? label : nullptr;
    last_key = merge ? key : nullptr;
    // Reports when the step lands on index 1 or has cut a redo tail. A merged step that lands on 1
    // again therefore reports again, though availability is the same.
    if (current == 1 || tail) undo_calls.push_back(flags(true, false));
    // Uses the indices from before the step: a call is due only when the history was at its saved
    // state.
    if (c0 == s0) saved_calls.push_back(false);
  }
  // Needs current > 0. Clearing the label ends the merge chain, and flags are reported only when
  // an availability changed, so a move within the middle is silent.
  void undo() {
    const bool u = current > 0, r = current + 1 < size(), s = saved == current;
    doc = states[static_cast<size_t>(--current)];
    last_label = nullptr;
    last_key = nullptr;
    if ((current > 0) != u || !r) undo_calls.push_back(flags(current > 0, true));
    if ((saved == current) != s) saved_calls.push_back(saved == current);
  }
  void redo() {
    const bool u = current > 0, r = current + 1 < size(), s = saved == current;
    doc = states[static_cast<size_t>(++current)];
    const bool r_now = current + 1 < size();
    if (!u || r_now != r) undo_calls.push_back(flags(true, r_now));
    if ((saved == current) != s) saved_calls.push_back(saved == current);
  }
  void truncate() {
    if (current + 1 >= size()) return;
    states.resize(static_cast<size_t>(current + 1));
    // No saved call is due: a saved state beyond current means that the history was already away
    // from it.
    if (saved > current) saved = -1;
    undo_calls.push_back(flags(current > 0, false));
  }
  void mark_saved() {
    if (saved == current) return;
    saved = current;
    saved_calls.push_back(true);
  }
};

// Unset says nothing, false beats unset, true beats both.
char fold(char combined, char flag) {
  // F followed by U stays F, while F followed by T becomes T.
  if (flag == 'U') return combined;
  if (combined == 'U' || flag == 'T') return flag;
  return combined;
}

// Runs one random sequence from a seed, applying each operation to the real history and to the
// model.
class Round {
 public:
  explicit Round(uint32_t seed) : rng_(seed) {
    const int32_t maxima[] = {0, 2, 3, 5, 50};
    model_.maximum = maxima[pick(5)];
    const bool with_initial = pick(4) == 0;
    const nlohmann::json start = {{"edit", 0}};
    owner_ = std::make_unique<UndoOwner>(model_.maximum,
                                         with_initial ? std::optional<nlohmann::json>(start) : std::nullopt);
    // The model copies the owner's document instead of computing edits; it predicts what the
    // history does with them.
    model_.doc = owner().doc;
    if (with_initial) {
      model_.states.push_back(model_.doc);
      model_.current = 0;
    }
  }

  UndoOwner& owner() { return *owner_; }

  void run(int operations) {
    for (int i = 0; i < operations && !testing::Test::HasFailure(); ++i) {
      const int what = pick(10);
      // Of ten equally likely draws, four are steps and two are undos, so the history tends to
      // grow while redo tails still occur.
      if (what < 4)
        nest(pick(3) == 0 ? 1 + pick(3) : 0);
      else if (what == 4)
        passive();
      else if (what == 5 || what == 6)
        undo();
      else if (what == 7)
        redo();
      else if (what == 8)
        truncate();
      else
        mark_saved();
      compare(i);
    }
    if (testing::Test::HasFailure() || model_.states.empty()) return;
    // Edits made under a passive op are in no snapshot: check only after a restore.
    int undos = 0, redos = 0;
    // These loops move the real history alone. The model is out of step from here on, and just its
    // first and last states are used.
    for (; owner().history.can_undo(); ++undos) owner().history.undo();
    if (undos > 0) {
      EXPECT_EQ(owner().doc, model_.states.front()) << "after undoing everything";
    }
    for (; owner().history.can_redo(); ++redos) owner().history.redo();
    if (redos > 0) {
      EXPECT_EQ(owner().doc, model_.states.back()) << "after redoing everything";
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  char flag() { return "TFU"[pick(3)]; }

  void edit() {
    owner().edit();
    model_.doc = owner().doc;
  }

  // An outer step with `inner` nested steps; each op edits unless it says false.
  void nest(int inner) {
    const bool merge = pick(3) != 0;
    const char* label = kLabels[pick(4)];
    const void* key = kKeyChoices[pick(3)];
    // The starting state must be taken before any edit below.
    model_.enter();
    char combined = 'U';
    {
      UndoOp outer = owner().history.begin_step(merge, label, key);
      for (int i = 0; i < inner; ++i) {
        UndoOp op = owner().history.begin_step(pick(2) == 0, kLabels[pick(4)], kKeyChoices[pick(3)]);
        const char f = flag();
        // An op that will say false makes no edit of its own; the others edit three times in four.
        if (f != 'F' && pick(4) != 0) edit();
        if (f != 'U') op.set_changed(f == 'T');
        combined = fold(combined, f);
      }
      const char f = flag();
      if (f != 'F' && pick(4) != 0) edit();
      if (f != 'U') outer.set_changed(f == 'T');
      combined = fold(combined, f);
      EXPECT_EQ(owner().history.get_depth(), 1u);
    }
    // The outer step's merge flag, label and key decide the record; those of the nested steps are
    // ignored.
    if (combined != 'F') model_.record(merge, label, key);
  }

  // A passive op that may edit and open steps; nothing is recorded.
  void passive() {
    UndoOp p = owner().history.suppress();
    if (pick(2) == 0) edit();
    if (pick(2) == 0) {
      UndoOp op = owner().history.begin_step(true, kLabelA1, nullptr);
      edit();
      op.set_changed(true);
    }
    EXPECT_EQ(owner().history.get_depth(), 0u);
  }

  void undo() {
    // The guard keeps the model's index in range, as its undo has no check of its own.
    if (!owner().history.can_undo()) return;
    owner().history.undo();
    model_.undo();
  }
  void redo() {
    if (!owner().history.can_redo()) return;
    owner().history.redo();
    model_.redo();
  }
  void truncate() {
    // Needs no guard, since truncating at the newest state changes nothing on either side.
    owner().history.truncate_redo();
    model_.truncate();
  }
  void mark_saved() {
    owner().history.mark_saved();
    model_.mark_saved();
  }

  void compare(int step) {
    const UndoHistory& h = owner().history;
    SCOPED_TRACE("operation " + std::to_string(step));
    EXPECT_EQ(owner().doc, model_.doc);
    EXPECT_EQ(h.get_current_index(), model_.current);
    EXPECT_EQ(h.get_saved_index(), model_.saved);
    // Asserts, so that a wrong count returns before the loop asks for snapshots by index.
    ASSERT_EQ(h.snapshot_count(), model_.size());
    for (int32_t i = 0; i < model_.size(); ++i) EXPECT_EQ(h.get_snapshot(i), model_.states[static_cast<size_t>(i)]);
    // Compares the whole log since the start, which also catches extra or missing earlier calls.
    EXPECT_EQ(owner().undo_calls, model_.undo_calls);
    EXPECT_EQ(owner().saved_calls, model_.saved_calls);
    EXPECT_EQ(h.get_depth(), 0u);
    EXPECT_EQ(h.get_suppression_count(), 0);
    EXPECT_EQ(owner().mismatches, 0);
  }

  std::mt19937 rng_;
  Model model_;
  std::unique_ptr<UndoOwner> owner_;
};

TEST(UndoHistoryModel, RandomSequencesMatchTheModel) {
  // Fixed seeds make a failure repeatable; stopping at the first one keeps the output to a single
  // sequence.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Round round(seed);
    round.run(80);
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace

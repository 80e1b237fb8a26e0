/*
 * Records whole-state snapshots for undo and redo and moves an index through them. A step runs
 * from begin_step through nested ops to end_step, where the close of the outermost op works out
 * the new indices, takes the state and only then alters the deque. Undo and redo both go through
 * step_to, which raises the suppression count so that ops opened by the restore hook record
 * nothing. These paths share the depth, the folded changed flag and the label and key of the last
 * step. The availability and saved hooks run last, when the indices are final.
 */
#include "editcore/undo/UndoHistory.h"

#include "editcore/undo/SnapshotReaper.h"

#include <cstddef>
#include <cstring>
#include <deque>

namespace {

// Unset says nothing, false beats unset, true beats both.
uint8_t fold(uint8_t combined, uint8_t flag) {
  if (flag == UndoOp::kChangedUnset) return combined;
  if (combined == UndoOp::kChangedUnset || flag == UndoOp::kChangedTrue) return flag;
  return combined;
}

// Removes the snapshots [first, last); their trees are freed by the reaper,
// away from the step the user waits for.
void drop_snapshots(std::deque<nlohmann::json>& snapshots, size_t first, size_t last) noexcept {
  if (first >= last) return;
  for (size_t i = first; i < last; ++i) SnapshotReaper::get_instance().dispose(std::move(snapshots[i]));
  snapshots.erase(snapshots.begin() + static_cast<std::ptrdiff_t>(first),
                  snapshots.begin() + static_cast<std::ptrdiff_t>(last));
}

// Hooks are checked before the history changes, so that a missing one leaves
// everything as it was.
template <typename Hook>
void require(const Hook& hook) {
  if (!hook) throw std::bad_function_call();
}

}  // namespace

void UndoHistory::init(GetStateHook get_state, RestoreStateHook restore_state, UndoStateHook undo_state,
                       SavedStateHook saved_state, std::optional<nlohmann::json> initial_state) {
  get_state_ = std::move(get_state);
  restore_state_ = std::move(restore_state);
  undo_state_ = std::move(undo_state);
  saved_state_ = std::move(saved_state);
  // Snapshots cleared here are freed by the caller itself, not handed to the reaper; an earlier
  // maximum stays in force.
  snapshots_.clear();
  last_label_ = nullptr;
  last_key_ = nullptr;
  if (initial_state) {
    snapshots_.push_back(std::move(*initial_state));
    current_index_ = 0;
  } else {
    current_index_ = -1;
  }
  saved_index_ = -1;
}

UndoOp UndoHistory::begin_step(bool merge, const char* label, const void* key) {
  const bool outermost = depth_ == 0;
  begin();
  if (outermost) {
    merge_ = merge;
    label_ = label;
    key_ = key;
    changed_ = UndoOp::kChangedUnset;
  }
  return UndoOp(this, UndoOp::kChangedUnset, false);
}

UndoOp UndoHistory::suppress() {
  ++suppression_count_;
  return UndoOp(this, UndoOp::kChangedFalse, true);
}

void UndoHistory::begin() {
  if (suppression_count_ != 0) return;
  if (current_index_ == -1) {
    // If get_state_ is empty or throws, the index stays at -1 and the depth is not raised, so
    // there is no step to close.
    snapshots_.push_back(get_state_());
    current_index_ = 0;
    saved_index_ = 0;
  }
  ++depth_;
}

void UndoHistory::abandon_step() noexcept {
  if (suppression_count_ == 0 && depth_ > 0) --depth_;
}

void UndoHistory::end_step(uint8_t changed, UndoOp& op) {
  // An op closed out of nesting order finds no open step to close.
  if (suppression_count_ != 0 || depth_ == 0) {
    op.clear();
    return;
  }
  const uint8_t combined = fold(changed_, changed);
  // Only an explicit false discards the step; unset still records. An inner false with an unset
  // outer op folds to false and records nothing, while an inner true with a false outer op folds
  // to true and is recorded.
  if (depth_ > 1 || combined == UndoOp::kChangedFalse) {
    changed_ = combined;
    --depth_;
    op.clear();
    return;
  }

  // Work out the outcome first; nothing changes until the state is taken.
  const int32_t c0 = current_index_;
  const int32_t s0 = saved_index_;
  int32_t count = snapshot_count();
  int32_t current = current_index_;
  int32_t saved = saved_index_;
  const bool merges = merge_ && label_ && last_label_ && key_ == last_key_ && std::strcmp(label_, last_label_) == 0;
  // A merge takes the newest snapshot's place: with two snapshots and current 1, count becomes 1
  // and current 0, then the common path below brings them back to 2 and 1.
  if (merges) {
    const int32_t newest = count - 1;
    --count;
    if (current == newest) --current;
    if (saved == newest) saved = -1;
  }
  const int32_t next = current + 1;
  const bool drops_tail = next < count;
  if (drops_tail) count = next;
  if (saved > current) saved = -1;
  current = next;
  ++count;
  // With a maximum of 3 and a fourth snapshot, excess is 1: current 3 becomes 2, a saved index of
  // 2 becomes 1, and a saved index of 0 becomes -1 because its snapshot goes.
  const int32_t excess = maximum_ > 0 && count > maximum_ ? count - maximum_ : 0;
  current -= excess;
  if (saved >= 0) saved = saved >= excess ? saved - excess : -1;
  const bool report_undo = current == 1 || drops_tail;
  const bool report_saved = c0 == s0;
  if (report_undo) require(undo_state_);
  if (report_saved) require(saved_state_);
  nlohmann::json state = get_state_();

  if (merges) drop_snapshots(snapshots_, snapshots_.size() - 1, snapshots_.size());
  // next counts from the untrimmed front, so the tail must go before the oldest snapshots do.
  if (drops_tail) drop_snapshots(snapshots_, static_cast<size_t>(next), snapshots_.size());
  snapshots_.push_back(std::move(state));
  drop_snapshots(snapshots_, 0, static_cast<size_t>(excess));
  current_index_ = current;
  saved_index_ = saved;
  last_label_ = merge_ ? label_ : nullptr;
  last_key_ = merge_ ? key_ : nullptr;
  changed_ = combined;
  depth_ = 0;
  op.clear();

  if (report_undo) undo_state_(true, false);
  if (report_saved) saved_state_(false);
}

void UndoHistory::undo() {
  if (current_index_ <= 0) return;
  const int32_t target = current_index_ - 1;
  const bool undo_now = depth_ == 0 && target > 0;
  // With five snapshots and no open op, going from 2 to 1 changes neither answer and is not
  // reported; going from 4 to 3 makes redo possible and is.
  const bool report_undo = undo_now != can_undo() || !can_redo();
  // A state reached by undo never takes a merge.
  step_to(target, undo_now, true, report_undo, true);
}

void UndoHistory::redo() {
  if (current_index_ < 0 || current_index_ + 1 >= snapshot_count()) return;
  const int32_t target = current_index_ + 1;
  const bool redo_now = depth_ == 0 && target + 1 < snapshot_count();
  const bool report_undo = !can_undo() || redo_now != can_redo();
  step_to(target, true, redo_now, report_undo, false);
}

void UndoHistory::step_to(int32_t target, bool undo_after, bool redo_after, bool report_undo,
                          bool forget_merge) {
  const bool saved_now = saved_index_ == target;
  const bool report_saved = saved_now != at_saved_state();
  require(restore_state_);
  if (report_undo) require(undo_state_);
  if (report_saved) require(saved_state_);

  const int32_t previous = current_index_;
  // The index moves first, so a restore hook that asks the history sees the target; the catch
  // block puts it back.
  current_index_ = target;
  ++suppression_count_;
  try {
    restore_state_(snapshots_[static_cast<size_t>(target)]);
  } catch (...) {
    --suppression_count_;
    current_index_ = previous;
    throw;
  }
  --suppression_count_;
  if (forget_merge) {
    last_label_ = nullptr;
    last_key_ = nullptr;
  }

  if (report_undo) undo_state_(undo_after, redo_after);
  if (report_saved) saved_state_(saved_now);
}

void UndoHistory::truncate_redo() {
  if (depth_ != 0 || current_index_ + 1 >= snapshot_count()) return;
  require(undo_state_);
  drop_snapshots(snapshots_, static_cast<size_t>(current_index_ + 1), snapshots_.size());
  // A saved snapshot dropped here can never be reached again.
  if (saved_index_ > current_index_) saved_index_ = -1;
  undo_state_(can_undo(), false);
}

void UndoHistory::mark_saved() {
  // An empty history has -1 on both sides and returns here without needing the hook.
  if (saved_index_ == current_index_) return;
  require(saved_state_);
  saved_index_ = current_index_;
  saved_state_(true);
}

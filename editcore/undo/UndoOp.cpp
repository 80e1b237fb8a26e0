/*
 * Ties a step's depth, or the suppression count for a passive op, to the lifetime of its handles.
 * Copying enters once more and moving only transfers. Closing an active op goes to
 * UndoHistory::end_step, which empties the op itself once the history has changed, so an op that
 * still has a history after a failure is known to be open.
 */
#include "editcore/undo/UndoOp.h"

#include <exception>
#include <string>

#include "base/core/CrashLog.h"
#include "editcore/undo/UndoHistory.h"

UndoOp::UndoOp(const UndoOp& other) : history_(other.history_), changed_(other.changed_), passive_(other.passive_) {
  enter(history_, passive_);
}

UndoOp::UndoOp(UndoOp&& other) noexcept
    : history_(other.history_), changed_(other.changed_), passive_(other.passive_) {
  other.clear();
}

UndoOp& UndoOp::operator=(const UndoOp& other) {
  if (this == &other) return *this;
  // Entering first keeps the held op intact if taking the first state throws; a failed close below
  // gives this entry back.
  enter(other.history_, other.passive_);
  try {
    close_with(kChangedUnset);
  } catch (...) {
    leave(other.history_, other.passive_);
    throw;
  }
  history_ = other.history_;
  changed_ = other.changed_;
  passive_ = other.passive_;
  return *this;
}

UndoOp& UndoOp::operator=(UndoOp&& other) {
  if (this == &other) return *this;
  // The overwritten handle's own flag is not passed on; flags folded earlier still decide.
  close_with(kChangedUnset);
  history_ = other.history_;
  changed_ = other.changed_;
  passive_ = other.passive_;
  other.clear();
  return *this;
}

UndoOp::~UndoOp() {
  if (!history_) return;
  std::string failure;
  try {
    close();
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  // Still open means the history did not change; only the depth is given back.
  if (history_) {
    if (!passive_) history_->abandon_step();
    clear();
  }
  // Also reached when a hook throws after recording; the op is already empty then, so the depth is
  // not lowered twice.
  crash_log_message("warn UndoOp", "Undo step not recorded: " + failure);
}

bool UndoOp::set_changed(bool changed) {
  changed_ = changed ? kChangedTrue : kChangedFalse;
  return changed;
}

void UndoOp::close() { close_with(changed_); }

void UndoOp::enter(UndoHistory* history, bool passive) {
  if (!history) return;
  if (passive)
    ++history->suppression_count_;
  else
    history->begin();
}

void UndoOp::leave(UndoHistory* history, bool passive) noexcept {
  if (!history) return;
  if (passive)
    --history->suppression_count_;
  else
    history->abandon_step();
}

void UndoOp::close_with(uint8_t changed) {
  if (!history_) return;
  if (passive_) {
    --history_->suppression_count_;
    clear();
    return;
  }
  history_->end_step(changed, *this);
}

void UndoOp::clear() noexcept {
  history_ = nullptr;
  changed_ = kChangedUnset;
  passive_ = false;
}

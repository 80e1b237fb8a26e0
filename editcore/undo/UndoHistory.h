#pragma once
// Undo and redo states of one edited document, kept as whole JSON snapshots.
// Steps are opened through UndoOp; consecutive mergeable steps with the same
// label text and the same key address make one step. No lock of its own: the
// owner serialises access.
//
// A full history drops its oldest snapshots to SnapshotReaper, which frees them
// on a thread of its own; when four are already waiting the caller frees its
// own.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "editcore/undo/UndoOp.h"

class UndoHistory {
 public:
  // Produces the current document state.
  using GetStateHook = std::function<nlohmann::json()>;
  // Replaces the document state by a snapshot.
  using RestoreStateHook = std::function<void(const nlohmann::json&)>;
  // Told that the availability of undo or redo changed.
  using UndoStateHook = std::function<void(bool can_undo, bool can_redo)>;
  // Told that the document became equal to, or different from, its saved state.
  using SavedStateHook = std::function<void(bool saved)>;

  // An empty history without hooks and without a maximum.
  UndoHistory() = default;
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Takes the hooks and starts over: with an initial state as snapshot 0
  // (current index 0), or empty. No snapshot counts as saved afterwards.
  void init(GetStateHook get_state, RestoreStateHook restore_state, UndoStateHook undo_state,
            SavedStateHook saved_state, std::optional<nlohmann::json> initial_state = std::nullopt);
  // Most snapshots kept; 0 (or less) keeps all. Applied when the next step is recorded.
  void set_maximum(int32_t maximum) { maximum_ = maximum; }
  int32_t get_maximum() const { return maximum_; }

  // Opens a step. merge: the step may merge with the previous one when label
  // texts and key addresses are equal. label must outlive the history; key is
  // never dereferenced. Inside another op, only the outermost op's merge flag,
  // label and key count.
  UndoOp begin_step(bool merge, const char* label, const void* key);
  // A passive op: nothing is recorded while it lives.
  UndoOp suppress();

  // Restores the previous snapshot; does nothing when there is none. Callers
  // check can_undo() first.
  void undo();
  // Restores the next snapshot; does nothing when there is none. Callers
  // check can_redo() first.
  void redo();
  // Drops the snapshots after the current one (not while an op is open).
  void truncate_redo();
  // Makes the current snapshot the saved one.
  void mark_saved();

  // No op is open and there is an older snapshot.
  bool can_undo() const { return depth_ == 0 && current_index_ > 0; }
  // No op is open and there is a newer snapshot.
  bool can_redo() const { return depth_ == 0 && current_index_ + 1 < snapshot_count(); }
  // The current snapshot is the saved one (also true for an empty history).
  bool at_saved_state() const { return saved_index_ == current_index_; }

  // Index of the snapshot equal to the document now; -1 while empty.
  int32_t get_current_index() const { return current_index_; }
  // Index of the saved snapshot; -1 when no kept snapshot was saved.
  int32_t get_saved_index() const { return saved_index_; }
  // Number of snapshots kept.
  int32_t snapshot_count() const { return static_cast<int32_t>(snapshots_.size()); }
  // Snapshot i, oldest first; i must be below snapshot_count().
  const nlohmann::json& get_snapshot(int32_t i) const { return snapshots_.at(static_cast<size_t>(i)); }
  // Number of open ops that are not suppressed.
  uint32_t get_depth() const { return depth_; }
  // Number of live passive ops, plus one while undo or redo restores.
  int32_t get_suppression_count() const { return suppression_count_; }

 private:
  friend class UndoOp;

  // Enters a step: raises the depth unless suppressed; an empty history first
  // takes the state before the change as snapshot 0, counted as saved.
  void begin();
  // Closes an active op with its flag; empties op once the history has
  // changed, so a hook failure before that leaves both as they were.
  void end_step(uint8_t changed, UndoOp& op);
  // Drops an op whose closing failed: only the depth is lowered.
  void abandon_step() noexcept;
  // Restores the snapshot at target for undo or redo; hooks are checked first,
  // and a restore that throws leaves the index where it was.
  void step_to(int32_t target, bool undo_after, bool redo_after, bool report_undo,
               bool forget_merge);

  GetStateHook get_state_;
  RestoreStateHook restore_state_;
  UndoStateHook undo_state_;
  SavedStateHook saved_state_;
  int32_t maximum_ = 0;
  std::deque<nlohmann::json> snapshots_;
  int32_t current_index_ = -1;
  int32_t saved_index_ = -1;
  const char* last_label_ = nullptr;
  const void* last_key_ = nullptr;
  bool merge_ = false;
  const char* label_ = nullptr;
  const void* key_ = nullptr;
  uint32_t depth_ = 0;
  uint8_t changed_ = UndoOp::kChangedUnset;
  int32_t suppression_count_ = 0;
};

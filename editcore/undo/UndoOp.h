#pragma once
// Scope handle of one undo step: open it before changing the document, say
// whether something changed, and close it (or let it go out of scope). Ops
// nest; only the outermost one of a nest records a step. A passive op switches
// recording off while it lives.

#include <cstdint>

class UndoHistory;

class UndoOp {
 public:
  // Values of the changed flag.
  static constexpr uint8_t kChangedFalse = 0;
  static constexpr uint8_t kChangedTrue = 1;
  static constexpr uint8_t kChangedUnset = 255;

  // An empty op: no history, flag unset, not passive; it does nothing.
  UndoOp() = default;
  // A second handle on the same step; it enters the step again, so that each
  // handle closes once.
  UndoOp(const UndoOp& other);
  // Hands the open step over; other becomes empty.
  UndoOp(UndoOp&& other) noexcept;
  // Enters other's step, closes the op held so far (as unset), then takes
  // other's members. Self-assignment changes nothing.
  UndoOp& operator=(const UndoOp& other);
  // Closes the op held so far (as unset), then takes other's step; other
  // becomes empty.
  UndoOp& operator=(UndoOp&& other);
  // Closes the op. A hook failure here cannot be thrown on: the step is then
  // dropped and the failure reported to the crash log.
  ~UndoOp();

  // Sets the changed flag to true or false; returns changed.
  bool set_changed(bool changed);
  // The flag: kChangedTrue, kChangedFalse or kChangedUnset.
  uint8_t get_changed() const { return changed_; }
  // Ends the op now, passing its flag; afterwards it is empty. Closing an
  // empty op does nothing. When a hook fails before the history changed, the
  // op stays open.
  void close();
  // True while the op is open (it has a history).
  bool is_active() const { return history_ != nullptr; }
  // True for an op made by UndoHistory::suppress.
  bool is_passive() const { return passive_; }

 private:
  friend class UndoHistory;
  UndoOp(UndoHistory* history, uint8_t changed, bool passive) : history_(history), changed_(changed), passive_(passive) {}

  // Enters the step of an op with these members once more.
  static void enter(UndoHistory* history, bool passive);
  // Reverses enter(), for an assignment that could not complete.
  static void leave(UndoHistory* history, bool passive) noexcept;
  // Closes with the given flag instead of the op's own.
  void close_with(uint8_t changed);
  // Makes the op empty without closing anything.
  void clear() noexcept;

  UndoHistory* history_ = nullptr;
  uint8_t changed_ = kChangedUnset;
  bool passive_ = false;
};

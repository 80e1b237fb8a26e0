#pragma once
// An owner of a JSON document for the undo history tests: its hooks record
// every call and check that the reported flags match the history's queries.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/undo/UndoHistory.h"

class UndoOwner {
 public:
  // Hooks to leave unset.
  enum Missing : unsigned { kNone = 0, kGetState = 1, kRestore = 2, kUndoState = 4, kSavedState = 8 };

  explicit UndoOwner(int32_t maximum = 0, std::optional<nlohmann::json> initial = std::nullopt,
                     unsigned missing = kNone) {
    history.init(missing & kGetState ? UndoHistory::GetStateHook()
                                     : [this] {
                                         ++get_calls;
                                         return doc;
                                       },
                 missing & kRestore ? UndoHistory::RestoreStateHook()
                                    : [this](const nlohmann::json& s) {
                                        ++restore_calls;
                                        if (fail_restore) throw std::runtime_error("restore failed");
                                        if (history.get_suppression_count() == 0) ++unsuppressed_restores;
                                        doc = s;
                                      },
                 missing & kUndoState ? UndoHistory::UndoStateHook()
                                      : [this](bool u, bool r) {
                                          undo_calls.push_back(std::string(u ? "u" : "-") + (r ? "r" : "-"));
                                          if (u != history.can_undo() || r != history.can_redo()) ++mismatches;
                                        },
                 missing & kSavedState ? UndoHistory::SavedStateHook()
                                       : [this](bool s) {
                                           saved_calls.push_back(s);
                                           if (s != history.at_saved_state()) ++mismatches;
                                         },
                 std::move(initial));
    history.set_maximum(maximum);
  }

  // Changes the document; every edit gives a new state.
  void edit() { doc["edit"] = ++edits; }
  // One step that edits the document unless it says it changed nothing.
  // flag: 'T' true, 'F' false, 'U' unset.
  void step(char flag, const char* label = "step", const void* key = nullptr, bool merge = false) {
    UndoOp op = history.begin_step(merge, label, key);
    if (flag != 'F') edit();
    if (flag == 'T') op.set_changed(true);
    if (flag == 'F') op.set_changed(false);
  }
  int edit_of(int32_t snapshot) const { return history.get_snapshot(snapshot).value("edit", 0); }

  nlohmann::json doc = {{"edit", 0}};
  int edits = 0;
  UndoHistory history;
  int get_calls = 0;
  int restore_calls = 0;
  bool fail_restore = false;
  int unsuppressed_restores = 0;
  int mismatches = 0;
  std::vector<std::string> undo_calls;  // "ur": can undo, can redo; "-" for false
  std::vector<bool> saved_calls;
};

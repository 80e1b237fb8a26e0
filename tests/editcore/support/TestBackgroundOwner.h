#pragma once
// An editing core for backgrounds under test: a real undo history over the
// JSON of one background (restored with the NoImage mode, as the editing
// core does) and a flag for the implicit reference, with every call recorded.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

class TestBackgroundOwner : public BackgroundOwner {
 public:
  // Adopts background (sets its owner); base_dir is handed to restores.
  explicit TestBackgroundOwner(std::shared_ptr<GLBackgroundImage> background, Path base_dir = Path());
  ~TestBackgroundOwner() override;

  // {"background": ..., "implicit-reference": bool}.
  nlohmann::json state() const;
  // Undo steps recorded (snapshots after the first).
  int steps() const { return history_.snapshot_count() > 0 ? history_.snapshot_count() - 1 : 0; }
  // Undoes one step; false when there is none.
  bool undo();
  bool redo();
  UndoHistory& history() { return history_; }

  UndoOp begin_undo_step(const char* label, bool merge, const void* key) override;
  void needsRedraw(int flags) override { redraw_requests.push_back(flags); }
  bool has_implicit_reference() override { return implicit_reference; }
  std::shared_ptr<GElement> add_implicit_reference() override;
  void remove_implicit_reference() override;
  void update_implicit_reference() override { calls.push_back("update-implicit-ref"); }

  bool implicit_reference = false;
  std::vector<std::string> labels;  // every step label opened, in order
  std::vector<std::string> calls;   // implicit reference calls, in order
  std::vector<int> redraw_requests;
  std::vector<std::string> restore_errors;  // messages of failed restores

 protected:
  // Detaches from the background, waiting for redraw requests under way;
  // an owner whose needsRedraw uses members of its own calls it first.
  void detach() { background_->set_owner(nullptr); }

 private:
  void restore(const nlohmann::json& state);

  std::shared_ptr<GLBackgroundImage> background_;
  Path base_dir_;
  UndoHistory history_;
};

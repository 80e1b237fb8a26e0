#pragma once
// The results-list tool: a press places a new list's centre at the snapped
// press position; the list follows the touch until the release records the
// step "new-results-list".

#include <cstdint>
#include <memory>

#include "editcore/geometry/GPoint.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GResultsList;

class Interaction_NewResultsList : public Interaction {
 public:
  Interaction_NewResultsList();
  // Closes a step still open.
  ~Interaction_NewResultsList() override;

  // 4: creates an element.
  uint32_t get_category() const override;
  // Inactive; a list already placed stays and its placement is recorded as
  // a step, so that history and saved state know it.
  void deactivate() override;
  double get_priority_class() const override { return 100000.0; }
  double get_priority_distance() const override { return 0.0; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // Removes the list the press placed, then deactivates.
  void touchCancel(const Touch& touch) override;
  // Takes the placing touch.
  TouchIdSet activate() override;
  // The snap guides while active.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new resultslist"; }

  // The list being placed (the last one after the release).
  const std::shared_ptr<GResultsList>& get_list() const { return list_; }

 private:
  std::shared_ptr<GResultsList> list_;
  int32_t touch_id_ = 0;
  TouchTrack track_{0.3};
  SnapElementList snap_list_;
  GPoint touch_position_{0, 0};
  UndoOp undo_op_;
};

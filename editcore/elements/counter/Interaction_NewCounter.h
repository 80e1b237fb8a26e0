#pragma once
// The counter tool: each press places one counter at the snapped press
// position, numbered in its group and styled like it; it follows the touch
// until the release records the step "new-counter". The first counter of an
// image without a results list brings one in the image's corner.

#include <cstdint>
#include <memory>

#include "editcore/geometry/GPoint.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GCounter;
class GElement;

class Interaction_NewCounter : public Interaction {
 public:
  Interaction_NewCounter();
  // Closes a step still open.
  ~Interaction_NewCounter() override;

  // The dialog's counter whose group, start value and style every placed
  // counter takes; empty: the prototype's alone.
  void set_template_counter(std::shared_ptr<GElement> counter) { template_counter_ = std::move(counter); }

  // 4: creates an element.
  uint32_t get_category() const override;
  // Inactive; a counter already placed stays and its placement is recorded
  // as a step, so that history and saved state know it.
  void deactivate() override;
  double get_priority_class() const override { return 100000.0; }
  double get_priority_distance() const override { return 0.0; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // Removes the counter the press placed, then deactivates.
  void touchCancel(const Touch& touch) override;
  // Takes the placing touch.
  TouchIdSet activate() override;
  // The snap guides while active.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new counter"; }

  // The counter being placed (the last one after the release).
  const std::shared_ptr<GCounter>& get_counter() const { return counter_; }

 private:
  std::shared_ptr<GCounter> counter_;
  int32_t touch_id_ = 0;
  TouchTrack track_{0.3};
  SnapElementList snap_list_;
  std::shared_ptr<GElement> template_counter_;
  UndoOp undo_op_;
};

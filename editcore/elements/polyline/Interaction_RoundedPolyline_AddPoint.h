#pragma once
// Adds a corner to a rounded polyline where the user presses on a side, and
// drags it on under the finger: insertion and drag are one undo step.

#include <cstdint>
#include <string>

#include "editcore/input/Touch.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_AddPoint : public Interaction {
 public:
  // Bound to the element (not owned).
  explicit Interaction_RoundedPolyline_AddPoint(GRoundedPolyline* element);
  ~Interaction_RoundedPolyline_AddPoint() override;

  // 8: modifies an element.
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  void deactivate() override;
  double get_priority_class() const override { return 1000; }
  // The distance of the last press over the reach (lower wins).
  double get_priority_distance() const override { return distance_; }
  // Ready at once on a side.
  void touchDown(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Inserts the corner and hands the touch to its drag; nothing once the touch was released.
  TouchIdSet activate() override;
  void draw(EditCoreGraphics*, uint64_t) override {}
  std::string get_debug_name() const override { return "RoundedPolyline_AddPoint"; }
  GRoundedPolyline* get_element() const { return element_; }

 private:
  Touch down_touch_{};
  int32_t touch_id_ = -1;
  bool released_ = false;
  uint32_t corner_id_ = 0;
  bool taken_ = false;
  double distance_ = 0;
  UndoOp undo_op_;
  GRoundedPolyline* element_;
};

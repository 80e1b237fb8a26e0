#pragma once
// Drags a whole line made of two control points of the active element,
// snapping the moving segment; one undo step "drag-line" per drag, merging
// with the next drag of the same element's line.

#include <cstdint>
#include <functional>

#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GElement;

class Interaction_DragLine : public Interaction {
 public:
  // element (not owned) must outlive the drag.
  Interaction_DragLine(GElement* element, int32_t first_index, int32_t second_index);
  ~Interaction_DragLine() override;

  // kModify.
  uint32_t get_category() const override;
  // 900.
  double get_priority_class() const override;
  // The hit value of the followed press.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Only for the active element while neither point is dragged.
  bool can_activate() const override;
  TouchIdSet activate() override;
  void deactivate() override;
  std::string get_debug_name() const override;

  // The new first point for the pointer t at a speed (display mm per second).
  virtual GPoint snap(EditCoreGraphics* graphics, const GPoint& t, double speed);
  virtual bool is_snapped() const { return snapped_; }

  // Receives (press, snapped pointer, new first, new second) instead of the element; may be empty.
  std::function<void(const GPoint&, const GPoint&, const GPoint&, const GPoint&)> move_hook;
  double radius;  // display mm, base of the reach
  // When set, the hit test uses this segment instead of the two points.
  bool fixed_segment = false;
  GPoint fixed_a, fixed_b;

 private:
  void finish(bool released);

  UndoOp line_step_;
  GElement* element_;
  int32_t first_index_, second_index_;
  GPoint first_offset_, second_offset_;
  TouchTrack track_{0.3};
  bool snapped_ = false;
  GPoint first_snap_offset_, second_snap_offset_;
  SnapElementList snap_list_;
  GPoint press_position_, last_pointer_position_;
  double hit_value_ = 0;
  int32_t touch_id_ = -1;
};

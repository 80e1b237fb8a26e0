#pragma once
// Base of the point drags: follows a press within reach, becomes ready after
// a small move or a held press, and once active hands every pointer move,
// slowed by the view's drag slowdown and snapped by the subclass, to
// onDragMove. On release the last jitter of a resting finger is taken back.

#include <cstdint>
#include <functional>

#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/input/TouchTrack.h"

class Interaction_Drag : public Interaction {
 public:
  Interaction_Drag() = default;

  // kModify.
  uint32_t get_category() const override;
  // 1100 times the priority weight, in single precision.
  double get_priority_class() const override;
  // The hit value of the followed press.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  void on_timer(double now) override;
  // startDrag, then active; the followed touch.
  TouchIdSet activate() override;
  // Closes the handed-over step and leaves the running interactions.
  void deactivate() override;
  std::string get_debug_name() const override;

  // Takes over an open undo step (closed on release), then as activate.
  virtual TouchIdSet activate_in_step(UndoOp step);
  // Whether the last move snapped; false in the base.
  virtual bool is_snapped() const;
  // How near p is: at most 1 within reach.
  virtual double hit_test(const GPoint& p, const EditCoreGraphics* graphics) = 0;
  // An accepted press.
  virtual void on_press(const Touch& touch);
  // The drag starts; view_position in view pixels.
  virtual void startDrag(const GPoint& view_position);
  // A move to target (image coordinates) at a pointer view position.
  virtual void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position);
  // The drag ends (released or cancelled); whether something changed.
  virtual bool endDrag(bool released, const GPoint& start, const GPoint& end);
  // The snapped target for a position at a pointer speed (display mm per second); unchanged in the base.
  virtual GPoint snap(const GPoint& position, double speed, EditCoreGraphics* graphics);

  // Filters every new point position during the move; may be empty.
  std::function<GPoint(const GPoint&)> position_hook;
  // Filters every new point position after position_hook; may be empty.
  std::function<GPoint(int32_t, const GPoint&)> point_hook;

  int32_t get_touch_id() const { return touch_id_; }

 protected:
  UndoOp handed_over_step_;
  GPoint press_position_;
  double press_time_ = 0;
  GPoint current_target_;
  GPoint press_view_position_;
  GPoint dragged_position_;
  GPoint last_pointer_position_;
  TouchTrack track_{0.3};
  int32_t touch_id_ = -1;
  double hit_value_ = 0;
};

// The drag slowdown of the graphics; 1 when absent or not a finite number above 0.
double usable_drag_slowdown(const EditCoreGraphics* graphics);

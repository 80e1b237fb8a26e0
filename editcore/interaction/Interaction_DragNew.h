#pragma once
// A drag that knows nothing of what it moves: its glue says where the grab
// area is, takes the new positions and opens and closes the undo step. The
// drag supplies the press, hold and move thresholds, the drag slowdown and
// the correction of a resting finger's last jitter; it never snaps.

#include <cstdint>
#include <memory>
#include <utility>

#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/input/TouchTrack.h"

class Interaction_DragNew : public Interaction {
 public:
  // How near a press lies to the glue's grab area.
  struct GrabDistance {
    double distance = 2;  // at most 1 within reach
    GPoint grab_position;  // image coordinates of the grabbed point
  };

  // What is moved.
  class Interaction_Drag_Glue {
   public:
    virtual ~Interaction_Drag_Glue() = default;
    // How near the press (image coordinates) is, and what it grabs.
    virtual GrabDistance get_grab_distance(const GPoint& press) = 0;
    // The new position of the grabbed point, and the dragged pointer position.
    virtual void move_to(const GPoint& position, const GPoint& pointer) = 0;
    // The drag starts: the glue opens its undo step.
    virtual void begin_drag() {}
    // The drag ends: the glue closes its undo step.
    virtual void end_drag() {}
    // Draws the drag's feedback; active while the drag runs.
    virtual void draw_feedback(EditCoreGraphics* graphics, bool active) {
      (void)graphics;
      (void)active;
    }
    // Draws the grab area; the owner calls it, the drag does not.
    virtual void draw_grab_area(EditCoreGraphics* graphics) { (void)graphics; }
  };

  Interaction_DragNew() = default;

  // Takes the glue, once, after construction; a drag without a glue takes no touch.
  void set_glue(std::unique_ptr<Interaction_Drag_Glue> glue) { glue_ = std::move(glue); }
  Interaction_Drag_Glue* get_glue() const { return glue_.get(); }

  // kModify.
  uint32_t get_category() const override;
  // 1200 times the priority weight.
  double get_priority_class() const override;
  // The grab distance of the followed press.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  void on_timer(double now) override;
  // begin_drag, then active; the followed touch.
  TouchIdSet activate() override;
  // The glue's feedback.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override;

  // As activate, without the glue's begin_drag.
  virtual TouchIdSet activate_without_begin();
  // False.
  virtual bool is_snapped() const;
  // The position unchanged.
  virtual GPoint snap(EditCoreGraphics* graphics, const GPoint& position, double speed, const GPoint& dragged);

 private:
  // The press position plus the pointer's way from it times the drag slowdown.
  GPoint dragged_position(const Touch& touch) const;

  std::unique_ptr<Interaction_Drag_Glue> glue_;
  GPoint press_position_;
  double press_time_ = 0;
  GPoint current_target_;
  GPoint view_position_;
  GVector grab_offset_;
  TouchTrack track_{0.3};
  int32_t touch_id_ = -1;
  double hit_value_ = 0;
};

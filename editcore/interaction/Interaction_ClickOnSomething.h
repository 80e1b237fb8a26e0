#pragma once
// Base of the taps on a target whose distance a subclass measures: follows
// the nearest touch within reach and, once activated, runs the subclass's
// action at once and leaves the running interactions again.

#include <cstdint>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/TapFollower.h"

class Interaction_ClickOnSomething : public Interaction {
 public:
  Interaction_ClickOnSomething();

  // 75.
  double get_priority_class() const override;
  // The tap distance of the followed touch (0 on the target, 1 at the reach).
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Inactive, leaves the running interactions (ending a tool), then on_click.
  TouchIdSet activate() override;

  // The distance of an image point from the target, in image units.
  virtual double distance_to(const GPoint& point) = 0;
  // The action of the tap.
  virtual void on_click() = 0;

  int32_t get_touch_id() const { return follower_.touch_id; }
  // Image units within which a tap counts as on the target (tap distance 0.5).
  double get_click_radius() const { return follower_.click_radius; }
  void set_click_radius(double radius) { follower_.click_radius = radius; }

 protected:
  TapFollower follower_;
};

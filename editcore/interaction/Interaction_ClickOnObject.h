#pragma once
// Base of the taps on an element measured through its distance interface:
// follows the nearest touch within reach and, once activated, runs the
// subclass's action, then leaves the running interactions.

#include <cstdint>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/TapFollower.h"

class GElement_WithDistance;

class Interaction_ClickOnObject : public Interaction {
 public:
  Interaction_ClickOnObject();

  // 50.
  double get_priority_class() const override;
  // The tap distance of the followed touch (0 on the target, 1 at the reach).
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // on_click, then inactive and out of the running interactions (ending a tool).
  TouchIdSet activate() override;
  // "ClickOnObject".
  std::string get_debug_name() const override;

  // The action of the tap.
  virtual void on_click() = 0;

  // The element part that measures the distance (not owned); the owner sets it.
  void set_distance_object(const GElement_WithDistance* object) { distance_object_ = object; }
  const GElement_WithDistance* get_distance_object() const { return distance_object_; }
  double get_click_radius() const { return follower_.click_radius; }
  void set_click_radius(double radius) { follower_.click_radius = radius; }
  int32_t get_touch_id() const { return follower_.touch_id; }

 protected:
  // Distance of the point from the object; far away without one.
  double object_distance(const GPoint& point) const;

  TapFollower follower_;
  const GElement_WithDistance* distance_object_ = nullptr;
};

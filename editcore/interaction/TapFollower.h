#pragma once
// How a tap follows its touch, shared by the tap bases: the nearest press
// within reach is followed; moving it too far or cancelling it ends the
// tap, releasing it makes the tap ready. The tap's own state is passed in.

#include <cstdint>

#include "editcore/interaction/InteractionState.h"

struct Touch;

class TapFollower {
 public:
  // radius: image units within which a tap counts as on the target.
  explicit TapFollower(double radius) : click_radius(radius) {}

  // A press distance image units from the target: followed (state becomes
  // Attention) when within reach and nearer than the one followed; true then.
  bool down(InteractionState& state, double distance, const Touch& touch);
  // A move of the followed touch further than the move tolerance (display
  // millimetres) from the target ends the tap.
  void move(InteractionState& state, double distance, const Touch& touch) const;
  // The followed touch released: ready when it was followed to the end.
  void up(InteractionState& state, const Touch& touch) const;
  // The followed touch withdrawn: the tap ends; true when it was the followed one.
  bool cancel(InteractionState& state, const Touch& touch) const;

  int32_t touch_id = -1;      // the followed touch, -1 before the first
  double click_radius;        // image units
  double tap_distance = 0.0;  // of the followed touch: 0 on the target, 1 at the reach
};

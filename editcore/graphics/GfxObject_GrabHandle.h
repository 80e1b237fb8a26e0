#pragma once
// The round handle on a point that can be dragged: a translucent white disc
// whose opacity pulses, with a rim of 24 black and white 15° arcs that seem
// to turn. Made and drawn within one drawGrabHandle call.

#include <cstdint>
#include <memory>

#include "editcore/graphics/GfxObject.h"

class EditCoreGraphics_OpenGLES2;

class GfxObject_GrabHandle : public GfxObject {
 public:
  // A handle at (x, y) (image coordinates) of radiusMM display millimetres,
  // converted to image units with the graphics' view now.
  GfxObject_GrabHandle(double x, double y, double radiusMM, std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics);

  // Draws disc and rim for the graphics' clock; nothing when the radius is
  // not finite or the centre is not finite or beyond the fixed-point form.
  void draw() override;

  // The rim's phase (radians) at timeMs: 0°, 5°, ..., 25° in turn, each for
  // 4096 / 72 ms.
  static float phase_at(uint64_t timeMs);

  double get_x() const { return x_; }
  double get_y() const { return y_; }
  // The radius in image units.
  float get_radius() const { return radius_; }

 private:
  double x_;
  double y_;
  float radius_;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics_;
};

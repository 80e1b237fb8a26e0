#pragma once
// The geometry of one drawn view: the transforms between image coordinates
// and screen pixels, where the view sits in the GL surface and the screen's
// resolution. The main view and every magnifier have one each.

#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/GPoint.h"

struct ViewPort {
  AffineTransform interactionTransform;  // screen to screen: a running pinch, pan or rotate
  AffineTransform displayTransform;      // image to screen: the settled view
  AffineTransform viewTransform;         // interactionTransform after displayTransform
  AffineTransform inverseViewTransform;  // screen to image
  double originX = 0.0;                  // lower-left corner in GL window coordinates (pixels)
  double originY = 0.0;
  double width = -1.0;                   // whole device pixels; -1 until known
  double height = -1.0;
  double dotsPerMM = -1.0;               // device pixels per screen millimetre; -1 until known

  // Sets the gesture transform; the view becomes t after the display transform.
  void setInteractionTransform(const AffineTransform& t);
  // Folds the gesture transform into the display transform.
  void registerViewTransform();
  // Makes t the display transform and drops any gesture transform.
  void setDisplayTransform_NoInteraction(const AffineTransform& t);
  // Device pixels per image unit of the view as drawn.
  double getDisplayScale() const { return viewTransform.scale_factor(); }
  // Display millimetres to image units: mm × dotsPerMM / display scale.
  double convertLength_DisplayMMToNorm(double mm) const;
  // Image units to display millimetres: l × display scale / dotsPerMM.
  double convertLength_NormToDisplayMM(double l) const { return l * getDisplayScale() / dotsPerMM; }
  // Whether both sides are known and above zero.
  bool has_drawable_size() const { return width > 0.0 && height > 0.0; }

 private:
  void update_view();
};

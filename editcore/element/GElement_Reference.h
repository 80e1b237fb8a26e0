#pragma once
// The second base of the reference elements: the plane that measuring
// elements attached to the reference measure in.

#include <cstdint>
#include <vector>

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/units/DimensionValue.h"

class EditCoreGraphics;

class GElement_Reference {
 public:
  virtual ~GElement_Reference() = default;
  // Whether the reference defines a plane.
  virtual bool is_valid() const = 0;
  // The plane length between two image points (millimetres); undefined when not valid.
  virtual DimensionValue measure_length(const GPoint& p, const GPoint& q) const = 0;
  // The plane angle at vertex p from the direction of r to that of q (radians).
  virtual DimensionValue measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const = 0;
  // The plane area of an image polygon (square millimetres).
  virtual DimensionValue measure_area(const std::vector<GPoint>& polygon) const = 0;
  // An image point in plane coordinates.
  virtual GPoint image_to_plane(double x, double y) const = 0;
  // A plane point in image coordinates.
  virtual GPoint plane_to_image(double x, double y) const = 0;
  // The reference's image-to-plane map.
  virtual const PlaneTransform& get_plane_transform() const = 0;
  // Draws the reference's grid; nothing by default.
  virtual void draw_grid(EditCoreGraphics& graphics, uint64_t flags) {
    (void)graphics;
    (void)flags;
  }
};

#pragma once
// The projective map between image coordinates (pixels, x right, y down) and
// the plane of a reference (its real units, for example millimetres). Every
// length, angle and area on a photograph is measured through one. A plain
// value, copied whole; each owner holds its own.

#include <cstdint>
#include <vector>

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/Matrix3.h"

class PlaneTransform {
 public:
  // A line in the image: a point on it and its direction.
  struct ImageLine {
    GPoint point;       // a point of the line, in pixels
    GVector direction;  // unit direction, or (0, 0) when there is no line
  };

  Matrix3 to_plane;               // image → plane
  Matrix3 to_image;               // plane → image (inverse up to a factor)
  uint8_t valid[2] = {0, 0};      // both 1 when the transform holds
  double determinant = 0.0;       // of to_plane, as compute_homography left it

  // Identity both ways; valid.
  void set_identity();
  // Lengths times s, areas times s²; image (u, v) maps to (s·(u − 1), s·(v − 1)). Valid.
  void set_uniform_scale(double s);
  // Writes the two valid bytes.
  void set_valid(uint8_t first, uint8_t second) {
    valid[0] = first;
    valid[1] = second;
  }
  // Whether both valid bytes are set.
  bool is_valid() const { return valid[0] != 0 && valid[1] != 0; }

  // The plane point of an image point (infinite or NaN on the horizon).
  GPoint image_to_plane(const GPoint& p) const { return map(to_plane, p); }
  // The image point of a plane point.
  GPoint plane_to_image(const GPoint& p) const { return map(to_image, p); }
  // Writes the image point of p; true when p lies on the same side of the
  // horizon as the plane origin.
  bool plane_to_image_if_visible(const GPoint& p, GPoint& out) const;
  // The image displacement of the plane vector v drawn from the plane point p.
  GVector plane_vector_to_image(const GVector& v, const GPoint& p) const;
  // The third coordinate of p under to_plane; only its sign is meaningful.
  double depth_at(const GPoint& p) const;
  // The image line on which depth_at is 0; point and direction (0, 0) when
  // the map is affine.
  ImageLine horizon_line() const;
  // Whether the plane is mirrored against the image.
  bool is_mirroring() const;

  // Plane distance of two image points; NaN when not valid.
  double measure_length(const GPoint& a, const GPoint& b) const;
  // Plane angle at vertex from first to second, counter-clockwise on the
  // screen, in [0, 2π] radians; NaN when not valid.
  double measure_angle(const GPoint& vertex, const GPoint& first, const GPoint& second) const;
  // Signed plane area of an image polygon; NaN when not valid, 0 for no points.
  double measure_area(const std::vector<GPoint>& points) const;

  // p through matrix t, divided by the third coordinate (not tested for 0).
  static GPoint map(const Matrix3& t, const GPoint& p) {
    const auto& m = t.m;
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    return GPoint((m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w);
  }
};

// Fills t with the homography that maps the image points p1 … p4 onto the
// plane points q1 … q4. Three points of one side on a line give non-finite
// matrices; t is valid all the same.
void compute_homography(PlaneTransform& t, const GPoint& p1, const GPoint& p2, const GPoint& p3,
                        const GPoint& p4, const GPoint& q1, const GPoint& q2, const GPoint& q3,
                        const GPoint& q4);

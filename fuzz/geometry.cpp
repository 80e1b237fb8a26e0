// Geometry on stored and computed values: angles, arcs, boxes, strokes,
// polygons, homographies and scale modes taken from raw bytes (every bit
// pattern of a double, NaN and infinities included). Nothing may hang, trap
// or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editcore/geometry/Angles.h"
#include "editcore/geometry/BezierFitting.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/Outlines.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/geometry/Segment.h"
#include "editcore/geometry/ViewScaling.h"

namespace {

// Hands out doubles, integers and points from the front of the input, which the entry point feeds
// through the geometry functions in one pass. Values drawn early, such as the centre, radius and
// transform, are used again by later steps. Input that runs out yields zeros instead of ending the
// run, so short inputs still reach every call.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  double next() {
    double v = 0;
    if (pos_ + sizeof v <= size_) {
      std::memcpy(&v, data_ + pos_, sizeof v);
      pos_ += sizeof v;
    }
    return v;
  }
  // Needs only 4 bytes, so it can succeed where next() gives 0: with 6 bytes left, next() leaves
  // the position alone and this still takes 4.
  int32_t next_int() {
    int32_t v = 0;
    if (pos_ + sizeof v <= size_) {
      std::memcpy(&v, data_ + pos_, sizeof v);
      pos_ += sizeof v;
    }
    return v;
  }
  GPoint point() {
    // Drawn first because C++ leaves the evaluation order of function arguments open; two calls
    // inside the constructor could swap x and y.
    const double x = next();
    return GPoint(x, next());
  }
  // Cannot wrap, as pos_ advances only after the size check.
  size_t left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Volatile stores keep the optimiser from dropping the computations.
volatile double sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r(data, size);
  double start = r.next(), end = r.next(), angle = r.next();
  normalize_angle_range(start, end);
  sink = angle_in_arc(angle, start, end);
  const GPoint centre = r.point();
  const double radius = r.next();
  const BoundingBox arc = BoundingBox::from_arc(centre, radius, r.next(), r.next());

  PlaneTransform t;
  const GPoint p1 = r.point(), p2 = r.point(), p3 = r.point(), p4 = r.point();
  const GPoint q1 = r.point(), q2 = r.point(), q3 = r.point(), q4 = r.point();
  compute_homography(t, p1, p2, p3, p4, q1, q2, q3, q4);
  const BoundingBox plane_arc = BoundingBox::from_plane_arc(t, centre, radius, r.next(), r.next());
  sink = t.measure_angle(p1, p2, p3) + plane_arc.width + arc.height;

  Segment s(r.point(), r.point());
  sink = s.clip_to_box(BoundingBox(r.next(), r.next(), r.next(), r.next()), r.next());

  const int32_t w = r.next_int(), h = r.next_int();
  // The mask keeps the mode within 0 to 7, for negative integers too: -1 gives 7.
  const int mode = static_cast<int>(r.next_int() & 7);
  sink = compute_scale_for_mode(w, h, mode, r.next(), r.next());
  const GIntSize fitted = fit_int_size_keep_aspect({w, h}, {r.next_int(), r.next_int()}, true);
  sink = fitted.width;

  // Drawn before the points, since the loop below may use up the input.
  const double error = r.next(), tolerance = r.next();
  // Each point takes 16 bytes: 100 bytes left give 6 points, and fewer than 16 leave the list
  // empty for the calls below.
  std::vector<GPoint> points;
  while (r.left() >= 16 && points.size() < 256) points.push_back(r.point());
  const BezierPath path = fit_bezier_curve(points, error);
  sink = static_cast<double>(flatten_bezier_path(path, tolerance).size());
  sink = bezier_path_length(path, tolerance);
  sink = Polygon::area(points) + Polygon::centroid(points).x + Polygon::is_self_intersecting(points) +
         Polygon::contains_point(points, centre) + t.measure_area(points);
  sink = static_cast<double>(offset_polygon(points, tolerance).size() + thick_polyline_outline(points, error).size());
  return 0;
}

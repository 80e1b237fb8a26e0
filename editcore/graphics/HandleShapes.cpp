/*
 * Computes handle outlines as point lists and splits closed outlines into two complementary sets
 * of dashes. Each shape is laid out in a simple local frame, then turned and moved to its place.
 * marker_dashes cuts by walking the outline itself, while animated_dashes runs LinePattern twice
 * with opposite starting states. Nothing is kept between calls: movement comes only from the phase
 * or time passed in.
 */
#include "editcore/graphics/HandleShapes.h"

#include <cmath>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/style/LinePattern.h"
#include "editcore/style/LinePatternState.h"

namespace {

// Must stay even: the pieces alternate between two lists, and an odd count would put two
// neighbours of one list together at the start point.
constexpr int kMarkerPieces = 24;

// Where the walk stands on a closed outline: the edge from point i to i + 1
// and the distance already gone along it.
struct Walk {
  // Held by reference, so the outline must outlive the walk.
  const std::vector<GPoint>& outline;
  std::vector<double> lengths;
  size_t edge = 0;
  double along = 0;

  explicit Walk(const std::vector<GPoint>& o) : outline(o) {
    for (size_t i = 0; i < o.size(); ++i) lengths.push_back(point_distance(o[i], o[(i + 1) % o.size()]));
  }
  GPoint here() const {
    const GPoint& p = outline[edge];
    return point_along(p, outline[(edge + 1) % outline.size()], along);
  }
  // Goes d further, appending each corner passed to corners when given.
  void advance(double d, std::vector<GPoint>* corners) {
    // Bounded: rounding may leave a remainder that no edge takes.
    for (size_t steps = 0; steps <= 2 * outline.size(); ++steps) {
      // A step ending exactly on a corner stays on the old edge; the next positive step then
      // records that corner, giving a segment of zero length.
      const double left = lengths[edge] - along;
      if (d <= left) {
        along += d;
        return;
      }
      d -= left;
      edge = (edge + 1) % outline.size();
      along = 0;
      if (corners) corners->push_back(outline[edge]);
    }
  }
};

void push_segment(std::vector<float>& out, const GPoint& p, const GPoint& q) {
  out.push_back(float(p.x));
  out.push_back(float(p.y));
  out.push_back(float(q.x));
  out.push_back(float(q.y));
}

}  // namespace

// Builds one half from the inner arc, the arrowhead and the outer arc: 8 + 3 + 8 = 19 points. The
// other half is its mirror image, and turning and moving come last.
std::vector<GPoint> HandleShapes::rotate_handle(double x, double y, double angle, double openAngle, double radius,
                                                double lineWidth, double tipWidth, double tipLength) {
  const double A = openAngle, R = radius, w = lineWidth, b = tipWidth, c = tipLength;
  // Puts the arc's centre so that the inner arc meets the local axis at the origin: with R = 10
  // and w = 1 the centre is (-9, 0), the inner radius 9 and the outer 11, crossing at 0 and 2.
  const GPoint O(w - R, 0);
  auto u = [](double t) { return GVector(std::cos(t), -std::sin(t)); };
  // The derivative of u, so it points along the arc towards larger t; the arrow's tip is moved
  // that way.
  auto n = [](double t) { return GVector(-std::sin(t), -std::cos(t)); };
  std::vector<GPoint> upper;
  // Odd steps leave no point on the axis; the edge between j = 1 and its mirror image spans it.
  for (int j = 1; j <= 15; j += 2) upper.push_back(O + u(j * A / 15) * (R - w));
  upper.push_back(O + u(A) * (R - b));
  upper.push_back(O + u(A) * R + n(A) * c);
  upper.push_back(O + u(A) * (R + b));
  for (int j = 15; j >= 1; j -= 2) upper.push_back(O + u(j * A / 15) * (R + w));
  std::vector<GPoint> polygon = upper;
  // Read backwards so that the outline continues from the outer arc and returns along the inner
  // one without crossing itself.
  for (auto it = upper.rbegin(); it != upper.rend(); ++it) polygon.push_back(GPoint(it->x, -it->y));
  const AffineTransform turn = AffineTransform::rotation(angle);
  for (GPoint& p : polygon) {
    const GPoint q = turn.apply(p);
    p = GPoint(q.x + x, q.y + y);
  }
  return polygon;
}

std::vector<GPoint> HandleShapes::motion_handle(double x, double y, double armLength, double lineWidth,
                                                double tipWidth, double tipLength) {
  const double L = armLength, w = lineWidth, tw = tipWidth, tl = tipLength;
  const GVector arm[6] = {{-w, -w}, {-w, -L}, {-tw, -L}, {0, -L - tl}, {tw, -L}, {w, -L}};
  std::vector<GPoint> polygon;
  for (int quarter = 0; quarter < 4; ++quarter)
    for (const GVector& o : arm) {
      // Quarter turns by swapping and negating, free of rounding. An arm lists only its first
      // inner corner: (-w, -w) turned once is (w, -w), which closes the right side of the arm
      // before.
      GVector v = o;
      if (quarter == 1) v = GVector(-o.y, o.x);
      if (quarter == 2) v = GVector(-o.x, -o.y);
      if (quarter == 3) v = GVector(o.y, -o.x);
      polygon.push_back(GPoint(x + v.x, y + v.y));
    }
  return polygon;
}

std::vector<GPoint> HandleShapes::direction_handle(double x, double y, double dx, double dy, double arrowLength,
                                                   double lineWidth, double tipWidth, double tipLength) {
  const double b = arrowLength, c = lineWidth, d = tipWidth, e = tipLength;
  const double local[7][2] = {{-c, -c}, {-c, b}, {-d, b}, {0, b + e}, {d, b}, {c, b}, {c, -c}};
  std::vector<GPoint> polygon;
  for (const auto& pq : local) {
    const double p = pq[0], q = pq[1];
    // p runs across the arrow and q along it: for direction (1, 0) the tip (0, b + e) lands at (x
    // + b + e, y). A direction that is not of unit length would scale the shape.
    polygon.push_back(GPoint(x + q * dx - p * dy, y + q * dy + p * dx));
  }
  return polygon;
}

HandleShapes::Marker HandleShapes::marker(double x, double y, double s, double dx, double dy) {
  const double a = float(s / 3);
  // For s = 3 the bases lie at -1 and 1 and the tips at about -4.6 and 4.6 along the direction.
  const double m = -(s / 3 + double(1.2f) * s);
  const double local[6][2] = {{-a, -s}, {m, 0}, {-a, s}, {a, -s}, {-m, 0}, {a, s}};
  Marker marker{};
  for (int i = 0; i < 6; ++i) {
    const double p = local[i][0], q = local[i][1];
    marker.triangles[2 * i] = float(x + p * dx + q * dy);
    marker.triangles[2 * i + 1] = float(y + p * dy - q * dx);
  }
  // Reads the stored floats back, so the outlines match the triangles' rounded corners exactly.
  auto vertex = [&marker](int i) { return GPoint(marker.triangles[2 * i], marker.triangles[2 * i + 1]); };
  // Starting at the tip makes both outlines wind the same way, so their dashes also move the same
  // way round.
  marker.outlines[0] = {vertex(1), vertex(0), vertex(2)};
  marker.outlines[1] = {vertex(3), vertex(4), vertex(5)};
  return marker;
}

void HandleShapes::marker_dashes(const std::vector<GPoint>& outline, double phase, std::vector<float>& a,
                                 std::vector<float>& b) {
  if (outline.size() < 2) return;
  Walk walk(outline);
  double perimeter = 0;
  for (double l : walk.lengths) perimeter += l;
  // Written so that NaN fails too; a and b are then left as they were.
  if (!(perimeter > 0) || !std::isfinite(perimeter)) return;
  const double piece = perimeter / kMarkerPieces;
  // With perimeter 48 and phase 0.25 the first piece starts 12 along and each piece is 2 long.
  // Each later piece starts where the one before ended.
  walk.advance(phase * perimeter, nullptr);
  for (int k = 0; k < kMarkerPieces; ++k) {
    std::vector<GPoint> points{walk.here()};
    walk.advance(piece, &points);
    points.push_back(walk.here());
    std::vector<float>& out = k % 2 == 0 ? a : b;
    for (size_t i = 0; i + 1 < points.size(); ++i) push_segment(out, points[i], points[i + 1]);
  }
}

HandleShapes::Dashes HandleShapes::animated_dashes(const std::vector<GPoint>& polygon, int dashes,
                                                   uint64_t timeMs) {
  Dashes out;
  if (polygon.size() < 2 || dashes <= 0) return out;
  float perimeter = 0;
  for (size_t i = 0; i < polygon.size(); ++i)
    perimeter += float(point_distance(polygon[i], polygon[(i + 1) % polygon.size()]));
  // A whole number of periods fits the perimeter, so the pattern meets itself where the outline
  // closes.
  const float period = perimeter / float(dashes);
  const float half = period / 2;

  LinePattern pattern;
  pattern.pattern = {{half, LinePatternSegmentType::flat}, {half, LinePatternSegmentType::flat}};
  pattern.force_extend_to_endpoint = false;
  pattern.force_end_to_flat = true;

  // With perimeter 300 and 10 dashes, period is 30 and half 15. At 500 ms o is 20, past half, so a
  // starts in a gap with 5 remaining while b starts drawing with the same 5.
  const float o = float(timeMs % 750) * period / 750.0f;
  LinePatternState a;
  a.segment_index = 0;
  a.remaining = o;
  a.drawing = true;
  if (o > half) {
    a.remaining = o - half;
    a.drawing = false;
  }
  LinePatternState b = a;
  b.drawing = !a.drawing;

  // Repeating the first point adds the closing edge, which perimeter already includes.
  std::vector<GPoint> path = polygon;
  path.push_back(polygon.front());
  out.a = LinePattern::applyLinePatternToPath(path, pattern, a, 1.0);
  out.b = LinePattern::applyLinePatternToPath(path, pattern, b, 1.0);
  return out;
}

// Only the conversion's success matters and its result is dropped; an empty list gives true.
bool HandleShapes::fits_fixed_point(const std::vector<GPoint>& points) {
  ClipperLib::IntPoint unused;
  for (const GPoint& p : points)
    if (!ClipperDrawData::to_clipper(p, unused)) return false;
  return true;
}

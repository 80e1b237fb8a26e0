/*
 * Turns Bezier paths into polylines and measures their length, in both cases by halving segments.
 * Flattening halves depth-first, which keeps the points in drawing order; measuring halves the
 * worst piece first, since order does not matter for a sum.
 */
#include "editcore/geometry/BezierFlattening.h"

#include <algorithm>
#include <queue>

namespace {

constexpr int kFlattenDepth = 8;
constexpr int kMaxLengthSplits = 1000;

// u and v are three times the offsets of p1 and p2 from the points at one and two thirds of the
// chord. The curve leaves the chord by at most a quarter of their per-axis maxima, hence 16 ·
// tolerance². Control points (0, 0), (1, 1), (2, 1), (3, 0) give 9, flat from tolerance 0.75.
bool is_flat(const CubicBezier& b, double tolerance) {
  const double ux = 3.0 * b.p1.x - 2.0 * b.p0.x - b.p3.x;
  const double uy = 3.0 * b.p1.y - 2.0 * b.p0.y - b.p3.y;
  const double vx = 3.0 * b.p2.x - 2.0 * b.p3.x - b.p0.x;
  const double vy = 3.0 * b.p2.y - 2.0 * b.p3.y - b.p0.y;
  return std::max(ux * ux, vx * vx) + std::max(uy * uy, vy * vy) <= 16.0 * tolerance * tolerance;
}

// Recursion depth is bounded by kFlattenDepth.
void flatten(const CubicBezier& b, double tolerance, int depth, std::vector<GPoint>& out) {
  if (depth == 0 || is_flat(b, tolerance)) {
    // Only the end point is added; the start is already the last point in out, provided that the
    // segments join.
    out.push_back(b.p3);
    return;
  }
  const auto halves = b.split_half();
  flatten(halves.first, tolerance, depth - 1, out);
  flatten(halves.second, tolerance, depth - 1, out);
}

struct Piece {
  double excess;  // polygon length minus chord length
  double polygon, chord;
  CubicBezier bezier;
  // Makes std::priority_queue deliver the piece with the largest excess first.
  bool operator<(const Piece& o) const { return excess < o.excess; }
};

Piece piece(const CubicBezier& b) {
  const double p = b.polygon_length();
  const double c = b.chord_length();
  return Piece{p - c, p, c, b};
}

}  // namespace

std::vector<GPoint> flatten_bezier_path(const BezierPath& path, double tolerance) {
  std::vector<GPoint> out;
  if (path.empty()) return out;
  out.push_back(path.front().p0);
  for (const CubicBezier& b : path) flatten(b, tolerance, kFlattenDepth, out);
  return out;
}

double bezier_path_length(const BezierPath& path, double tolerance) {
  if (path.empty()) return 0.0;
  std::priority_queue<Piece> heap;
  double total_polygon = 0.0, total_chord = 0.0;
  for (const CubicBezier& b : path) {
    Piece p = piece(b);
    total_polygon += p.polygon;
    total_chord += p.chord;
    heap.push(p);
  }
  // A closed segment has chord 0 and an infinite ratio, so it is split; if all points coincide, 0
  // / 0 is NaN, the comparison fails and the result is 0.
  for (int i = 0; i < kMaxLengthSplits && total_polygon / total_chord - 1.0 > tolerance; ++i) {
    // Copied because pop() destroys the element that top() refers to.
    const Piece top = heap.top();
    heap.pop();
    total_polygon -= top.polygon;
    total_chord -= top.chord;
    const auto halves = top.bezier.split_half();
    for (const CubicBezier* h : {&halves.first, &halves.second}) {
      Piece p = piece(*h);
      total_polygon += p.polygon;
      total_chord += p.chord;
      heap.push(p);
    }
  }
  // The true length lies between the chord sum and the polygon sum, so their mean is returned.
  return (total_polygon + total_chord) * 0.5;
}

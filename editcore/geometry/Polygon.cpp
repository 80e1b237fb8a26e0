/*
 * Computes area, centroid, containment and self-intersection of polygons given as vertex lists,
 * with an implied edge from the last point back to the first. The intersection tests use
 * segments_intersect, so non-neighbouring edges that merely touch count as crossing, while
 * collinear overlaps do not.
 */
#include "editcore/geometry/Polygon.h"

#include <cstddef>

#include "editcore/geometry/LineMath.h"

double Polygon::area(const std::vector<GPoint>& points) {
  const std::size_t n = points.size();
  if (n == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) sum += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  // The closing edge. The square (0, 0), (4, 0), (4, 4), (0, 4) sums to 32, area 16; the reverse
  // order gives −16.
  sum += points[n - 1].x * points[0].y - points[0].x * points[n - 1].y;
  return 0.5 * sum;
}

GPoint Polygon::centroid(const std::vector<GPoint>& points) {
  const std::size_t n = points.size();
  if (n == 0) return invalid_point;
  double s = 0.0, cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const GPoint& a = points[i];
    const GPoint& b = points[(i + 1) % n];
    const double c = a.x * b.y - b.x * a.y;
    s += c;
    cx += (a.x + b.x) * c;
    cy += (a.y + b.y) * c;
  }
  if (s == 0.0) return invalid_point;
  // s is twice the area, and the centroid formula divides by six times the area.
  const double d = s * 0.5 * 6.0;
  return GPoint(cx / d, cy / d);
}

bool Polygon::contains_point(const std::vector<GPoint>& points, const GPoint& p) {
  const std::size_t n = points.size();
  bool inside = false;
  for (std::size_t i = 0; i < n; ++i) {
    const GPoint& a = points[i];
    const GPoint& b = points[(i + 1) % n];
    // Each edge includes its lower end but not its upper one, so a ray through a vertex is not
    // counted twice where the outline passes upwards or downwards. Horizontal edges never qualify,
    // which keeps the division below from dividing by 0.
    const bool crossed = (a.y < b.y && a.y <= p.y && p.y < b.y) || (a.y > b.y && b.y <= p.y && p.y < a.y);
    if (crossed && p.x < a.x + (b.x - a.x) / (b.y - a.y) * (p.y - a.y)) inside = !inside;
  }
  return inside;
}

bool Polygon::corner_edges_intersect(const std::vector<GPoint>& points, std::size_t corner) {
  const std::size_t n = points.size();
  if (corner >= n) return is_self_intersecting(points);
  if (n < 4) return false;
  // Edge m runs from point m to point m + 1; the corner ends one and starts the next.
  const std::size_t moved[2] = {(corner + n - 1) % n, corner};
  for (const std::size_t a : moved) {
    for (std::size_t b = 0; b < n; ++b) {
      const std::size_t j = a < b ? a : b;
      const std::size_t k = a < b ? b : a;
      if (k - j < 2 || (j == 0 && k == n - 1)) continue;  // the same edge or neighbours
      // Since j < k, j + 1 stays in range and only k + 1 can wrap.
      if (segments_intersect(points[j], points[j + 1], points[k], points[(k + 1) % n])) return true;
    }
  }
  return false;
}

bool Polygon::is_self_intersecting(const std::vector<GPoint>& points) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  for (std::size_t k = 2; k < n; ++k) {
    const GPoint& k0 = points[k];
    const GPoint& k1 = points[(k + 1) % n];
    // The closing edge neighbours edge 0, so its search starts at 1.
    for (std::size_t j = (k == n - 1) ? 1 : 0; j + 2 <= k; ++j) {
      if (segments_intersect(points[j], points[j + 1], k0, k1)) return true;
    }
  }
  return false;
}

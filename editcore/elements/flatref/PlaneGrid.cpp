/*
 * Builds the grid in unit-square coordinates and maps it back to the image. A homography ties the
 * four corners to the square, two families of lines are gathered into one segment list, and a
 * single call draws them.
 */
#include "editcore/elements/flatref/PlaneGrid.h"

#include <cmath>
#include <vector>

#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"

namespace {

// One family of lines; at(c, t) gives the unit-square point of line value c at parameter t.
template <typename At>
void add_family(const PlaneTransform& g, int count, At at, std::vector<GPoint>& segments) {
  if (count <= 0) return;
  // With count 2, i runs from -10 to 12 and c from -5 to 6 in steps of 0.5.
  for (int i = -5 * count; i <= 6 * count; ++i) {
    const double c = static_cast<double>(static_cast<float>(i) / static_cast<float>(count));
    GPoint first;
    int j = -5;
    // Searches inwards from both ends for visible points. A line with none in -5..0 or none in
    // 1..6 is skipped.
    for (; j <= 0; ++j)
      if (g.plane_to_image_if_visible(at(c, j), first)) break;
    if (j > 0) continue;
    GPoint last;
    int k = 6;
    for (; k >= 1; --k)
      if (g.plane_to_image_if_visible(at(c, k), last)) break;
    if (k < 1) continue;
    GPoint previous = first;
    // Unit pieces let one non-finite point drop only the pieces touching it.
    for (int t = j + 1; t <= k; ++t) {
      const GPoint next = g.plane_to_image(at(c, t));
      if (point_finite(previous) && point_finite(next)) {
        segments.push_back(previous);
        segments.push_back(next);
      }
      previous = next;
    }
  }
}

}  // namespace

void draw_plane_grid(EditCoreGraphics& graphics, const std::array<GPoint, 4>& corners, int v_count, int h_count,
                     uint32_t argb) {
  for (const GPoint& c : corners)
    if (!point_finite(c)) return;
  // Image to the unit square: corner 1 is (0, 1) and corner 3 is (1, 0).
  PlaneTransform g;
  compute_homography(g, corners[0], corners[1], corners[2], corners[3], GPoint(0, 0), GPoint(0, 1), GPoint(1, 1),
                     GPoint(1, 0));
  std::vector<GPoint> segments;
  add_family(g, v_count, [](double u, double t) { return GPoint(u, t); }, segments);
  add_family(g, h_count, [](double v, double t) { return GPoint(t, v); }, segments);
  if (!segments.empty()) graphics.drawLineSegments(segments, argb);
}

/*
 * Turns the visible part of a blank canvas into line segments, fine lines first and coarse lines
 * second. The view is clipped to the canvas, the clipped area becomes a range of line indices, and
 * pass_opacity tells how strong each pass is at the current zoom. Nothing is kept between calls,
 * so the caller passes in all that a frame depends on.
 */
#include "editcore/graphics/backgrounds/CanvasGrid.h"

#include <cmath>

namespace {

uint32_t with_alpha(uint32_t color, double opacity) {
  const double a = std::floor(255.0 * opacity);
  const uint32_t alpha = a <= 0 ? 0u : a >= 255 ? 255u : static_cast<uint32_t>(a);
  return (color & 0x00FFFFFFu) | (alpha << 24);
}

bool finite_box(const BoundingBox& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height);
}

}  // namespace

double CanvasGrid::pass_opacity(bool coarse, int32_t n, double fine_mm, bool interactive) {
  if (!coarse && n <= 1) return 0.0;
  if (!interactive) return 1.0;
  if (!coarse) {
    if (!(fine_mm >= 0.5)) return 0.0;
    return fine_mm < 1.0 ? (fine_mm - 0.5) * 2.0 : 1.0;
  }
  // The fine spacing times n is the coarse spacing, so coarse lines fade in while their own
  // spacing grows from 0.25 to 1 mm. With n = 5 the limits are 0.05 and 0.2, and a fine spacing of
  // 0.125 gives 0.5.
  const double nn = n <= 0 ? 1.0 : n;
  const double low = 0.25 / nn;
  const double high = 1.0 / nn;
  if (!(fine_mm >= low)) return 0.0;
  return fine_mm < high ? (fine_mm - low) / (high - low) : 1.0;
}

std::vector<CanvasGrid::Pass> CanvasGrid::compute(const Input& in) {
  std::vector<Pass> passes;
  const int32_t n = in.subdivisions <= 0 ? 1 : in.subdivisions;
  const BoundingBox area = BoundingBox::intersection(in.visible, in.extent);
  if (!finite_box(area) || !(area.width >= 0) || !(area.height >= 0) || !(in.grid_unit > 0)) return passes;

  // The area lies inside the canvas, so the indices stay small.
  const double per_unit = static_cast<double>(n) / in.grid_unit;
  // Rounding inwards keeps the lines inside the area: at 0.04 lines per unit, x from -30 to 70
  // gives -1.2 to 2.8, so indices -1 to 2, drawn at -25, 0, 25 and 50.
  const int64_t i0 = static_cast<int64_t>(std::ceil(area.x * per_unit));
  const int64_t i1 = static_cast<int64_t>(std::floor((area.x + area.width) * per_unit));
  const int64_t j0 = static_cast<int64_t>(std::ceil(area.y * per_unit));
  const int64_t j1 = static_cast<int64_t>(std::floor((area.y + area.height) * per_unit));
  const double left = area.x, right = area.x + area.width;
  const double top = area.y, bottom = area.y + area.height;

  for (const bool coarse : {false, true}) {
    double opacity = pass_opacity(coarse, n, in.fine_mm, in.interactive);
    if (opacity <= 0) continue;
    if (in.px2 < 1) opacity *= in.px2;
    Pass pass;
    pass.coarse = coarse;
    pass.opacity = opacity;
    pass.color = with_alpha(coarse ? in.coarse_color : in.fine_color, opacity);
    // Multiples of n, negative ones too, belong to the coarse pass; the fine pass leaves them out,
    // so no line is drawn twice.
    const auto on_pass = [&](int64_t k) { return (k % n == 0) == coarse; };
    for (int64_t i = i0; i <= i1; ++i) {
      if (!on_pass(i)) continue;
      const double x = in.grid_unit * static_cast<float>(i) / static_cast<float>(n);
      pass.points.emplace_back(x, top);
      pass.points.emplace_back(x, bottom);
    }
    for (int64_t j = j0; j <= j1; ++j) {
      if (!on_pass(j)) continue;
      const double y = in.grid_unit * static_cast<float>(j) / static_cast<float>(n);
      pass.points.emplace_back(left, y);
      pass.points.emplace_back(right, y);
    }
    passes.push_back(std::move(pass));
  }
  return passes;
}

std::vector<GPoint> CanvasGrid::border(const BoundingBox& a) {
  const double r = a.x + a.width, b = a.y + a.height;
  return {{a.x, a.y}, {r, a.y}, {a.x, a.y}, {a.x, b}, {a.x, b}, {r, b}, {r, a.y}, {r, b}};
}

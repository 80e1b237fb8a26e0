#include "editcore/graphics/ClipperDrawData.h"

#include <cmath>

namespace {

// 2^62: the clipping library takes coordinates of smaller magnitude only.
constexpr double kClipperRange = 4611686018427387904.0;

}  // namespace

bool ClipperDrawData::to_clipper(const GPoint& p, ClipperLib::IntPoint& out) {
  const double x = p.x * kScale;
  const double y = p.y * kScale;
  // Also false for NaN; converting it would be undefined.
  if (!(std::fabs(x) < kClipperRange) || !(std::fabs(y) < kClipperRange)) return false;
  out = ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
  return true;
}

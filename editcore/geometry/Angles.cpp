#include "editcore/geometry/Angles.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Angles within this many turns are stepped by whole turns, which is exact
// for the angles that the drawing code produces; stored angles beyond it
// (up to 1e300 or infinite) would take too many or endless steps.
constexpr double kSteppedRange = 16 * kTwoPi;

// Brings a far angle within one turn of 0 at once; infinity has no angle.
void reduce_far_angle(double& a) {
  if (std::fabs(a) <= kSteppedRange) return;
  a = std::isfinite(a) ? std::fmod(a, kTwoPi) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void normalize_angle(double& angle) {
  double a = angle;
  reduce_far_angle(a);
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0.0) a += kTwoPi;
  angle = a;
}

double normalize_angle_range(double& start, double& end) {
  normalize_angle(start);
  reduce_far_angle(end);
  if (end > start + kTwoPi) {
    while (end > start + kTwoPi) end -= kTwoPi;
  }
  if (end < start) {
    while (end < start) end += kTwoPi;
  }
  return end;
}

bool angle_in_arc(double angle, double start, double end) {
  normalize_angle_range(start, end);
  reduce_far_angle(angle);
  while (angle > end) angle -= kTwoPi;
  while (angle < start) angle += kTwoPi;
  // After the steps angle ≥ start unless an angle was NaN.
  return end > angle && angle >= start;
}

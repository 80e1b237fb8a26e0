/*
 * Folds a rotation into 0 … 360 with fmod and answers from that. The test rounds first, so 89.6
 * counts as 90.
 */
#include "editcore/graphics/backgrounds/QuarterTurns.h"

#include <cmath>

namespace {

// rotation in 0 … 360 (degrees); rotation must be finite.
double normalised(double rotation) {
  double r = std::fmod(rotation, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

}  // namespace

bool is_quarter_turn(float rotation) {
  if (!std::isfinite(rotation)) return false;
  return std::fmod(normalised(std::round(static_cast<double>(rotation))), 180.0) == 90.0;
}

int nearest_quarter_turn(float rotation) {
  if (!std::isfinite(rotation)) return 0;
  const int turns = static_cast<int>(std::floor(normalised(rotation) / 90.0 + 0.5));
  // 350 rounds up to four turns, which wrap to 0.
  return (turns % 4) * 90;
}

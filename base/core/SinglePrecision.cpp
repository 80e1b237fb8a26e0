#include "base/core/SinglePrecision.h"

#include <cmath>
#include <limits>

float nearest_float(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kHalfUlp = 0x1p103;  // half the spacing of floats at the top of the range
  if (std::isfinite(v) && std::fabs(v) > kMax) {
    const float top = std::fabs(v) >= kMax + kHalfUlp ? std::numeric_limits<float>::infinity()
                                                      : std::numeric_limits<float>::max();
    return v > 0 ? top : -top;
  }
  return static_cast<float>(v);
}

double round_to_single(double v) { return widen_single(nearest_float(v)); }

double widen_single(float f) {
  // The store and the load are observable: the float is made and read back.
  volatile float kept = f;
  return kept;
}

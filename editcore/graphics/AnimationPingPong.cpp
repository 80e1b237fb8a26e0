/*
 * Computes a triangle wave from integer time: for halfPeriod 100, timeMs 350 gives 1 cycle, r 1.5
 * and the midpoint again.
 */
#include "editcore/graphics/AnimationPingPong.h"

double animation_ping_pong(uint64_t timeMs, int32_t halfPeriod, uint64_t* cycles, double low, double high) {
  if (halfPeriod <= 0) {
    if (cycles) *cycles = 0;
    return low;
  }
  const uint64_t period = 2 * uint64_t(halfPeriod);
  if (cycles) *cycles = timeMs / period;
  const double r = double(timeMs % period) / double(halfPeriod);
  return r <= 1.0 ? low + (high - low) * r : low + (high - low) * (2.0 - r);
}

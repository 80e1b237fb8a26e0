#pragma once
// A triangle wave for animated handles: from low to high and back once every
// two half periods.

#include <cstdint>

// The value at timeMs: low + (high - low) * r / halfPeriod while r (the time
// modulo twice the half period) is at most the half period, then back down.
// cycles, when given, receives the whole periods elapsed. A half period of 0
// or less gives low and 0 cycles.
double animation_ping_pong(uint64_t timeMs, int32_t halfPeriod, uint64_t* cycles, double low, double high);

#pragma once
// What a typed-value parser accepts beyond the plain forms.

#include <cstdint>

struct DimensionInputOptions {
  bool unit_required = false;       // false: a bare number is complete (undefined unit)
  bool lone_zero_allowed = true;    // true: "0" alone is a complete number
  bool sign_allowed = false;        // true: a value may start with "-" or "+"
  int32_t largest_denominator = 128;  // >1: fractions /2../64; >127: /128 too
};

// The scale entry of a background image: bare numbers or lengths, no lone
// zero (a zero side makes no scale), no sign.
constexpr DimensionInputOptions kScaleEntryOptions{false, false, false, 128};

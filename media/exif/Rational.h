/*
 * Holds unsigned and signed fractions exactly as stored, unreduced, starting at 0/0.
 */
#pragma once
// TIFF rational values: numerator then denominator.

#include <cstdint>

struct Rational {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};

struct SRational {
  int32_t numerator = 0;
  int32_t denominator = 0;
};

// Compares the fields, not the quotient: 1/2 and 2/4 differ.
inline bool operator==(const Rational& a, const Rational& b) {
  return a.numerator == b.numerator && a.denominator == b.denominator;
}
inline bool operator==(const SRational& a, const SRational& b) {
  return a.numerator == b.numerator && a.denominator == b.denominator;
}

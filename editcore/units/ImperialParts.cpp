/*
 * Rounds a length in inches to a fraction step and splits it into sign, feet, whole inches and
 * fraction, and separately joins already split texts for display.
 */
#include "editcore/units/ImperialParts.h"

#include <cmath>

bool imperial_inches_in_range(double inches) { return std::isfinite(inches) && std::fabs(inches) <= kMaxImperialInches; }

ImperialParts round_to_imperial_fraction(double x, int d, bool reduce) {
  ImperialParts p;
  if (d < 1) d = 1;  // a stored 0 must not divide by zero
  // Tested before the int32_t casts below, whose result is undefined for NaN or values that do not
  // fit.
  if (!imperial_inches_in_range(x)) return p;
  p.negative = x < 0;
  x = std::fabs(x);
  // Adding half a step turns the floors below into rounding, and adding it before the split lets
  // carries run through: 11.99 with d = 16 becomes 12.02125, so 1 foot, 0 inches and 0/16, not 11
  // inches and 16/16.
  double s = x + 0.5 / d;
  p.feet = static_cast<int32_t>(std::floor(s / 12));
  double r = s - static_cast<double>(static_cast<int64_t>(p.feet) * 12);
  p.inches = static_cast<int32_t>(std::floor(r));
  p.numerator = static_cast<int32_t>(std::floor((r - p.inches) * d));
  p.denominator = d;
  if (reduce && p.numerator % 2 == 0) {
    // Halving only while both stay even keeps denominators that are not
    // powers of two correct (4/6 -> 2/3, not 1/1).
    while (p.denominator > 1 && p.denominator % 2 == 0) {
      // A numerator of 0 never turns odd, so the denominator alone ends the loop: 0/12 stops at
      // 0/3.
      p.numerator /= 2;
      p.denominator /= 2;
      if (p.numerator % 2 != 0) break;
    }
  }
  return p;
}

std::string imperial_parts_display_text(const ImperialTextParts& q) {
  std::string text;
  if (q.has_feet) text += q.feet + "'";
  if (q.has_inches) {
    if (!text.empty()) text += " ";
    text += q.inches;
  }
  if (q.has_fraction) {
    if (!text.empty()) text += " ";
    text += q.numerator + "/" + q.denominator;
  }
  if (q.has_inches || q.has_fraction) text += "\"";
  return text;
}

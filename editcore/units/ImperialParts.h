#pragma once
// Lengths in feet, inches and inch fractions.

#include <cstdint>
#include <string>

// A length split into feet, whole inches and a fraction; feet and inches are
// never negative, the sign is the flag. A numerator of 0 means no fraction.
struct ImperialParts {
  int32_t feet = 0;
  int32_t inches = 0;
  int32_t numerator = 0;
  int32_t denominator = 1;
  bool negative = false;

  bool operator==(const ImperialParts& o) const {
    return feet == o.feet && inches == o.inches && numerator == o.numerator && denominator == o.denominator &&
           negative == o.negative;
  }
};

// The texts of an internal imperial text ("5f3 1/2i"), cut at "f", "i", " " and "/".
struct ImperialTextParts {
  std::string feet;
  std::string inches;
  std::string numerator;
  std::string denominator;
  bool has_feet = false;
  bool has_inches = false;
  bool has_fraction = false;
};

// The largest magnitude in inches that fits the feet and inches fields.
constexpr double kMaxImperialInches = 2147483646.0;

// True when inches is finite and small enough to split into ImperialParts.
bool imperial_inches_in_range(double inches);

// Rounds inches to the nearest 1/denominator (halves upwards, carries into
// inches and feet) and splits it. A denominator below 1 counts as 1. With
// reduce, an even fraction is halved while it and its denominator stay even
// (8/16 -> 1/2, 0/16 -> 0/1). Values that are not in range give all zeros;
// callers test imperial_inches_in_range first.
ImperialParts round_to_imperial_fraction(double inches, int denominator, bool reduce);

// Display form of split text parts: 5' 3 1/2" (feet with "'", inches and a
// fraction separated by blanks, one double quote after inches or fraction).
std::string imperial_parts_display_text(const ImperialTextParts& parts);

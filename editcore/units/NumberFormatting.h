#pragma once
// Locale-independent number texts of displayed values.

#include <cstddef>
#include <string>

// How format_fixed_number treats trailing zeros.
enum class TrailingZerosMode { Remove = 0, Keep = 1 };

// x in fixed notation with n decimals, correctly rounded from the exact double
// (ties to even), "." as point, "-" for every negative value ("-0.00"). With
// zeros removed, trailing "0"s and then a lone "." are dropped. Always the
// C locale's form, whatever locale the process runs in.
std::string format_fixed_number(int n, TrailingZerosMode zeros, double x);

// Result of parse_decimal_number.
struct DecimalScan {
  double value = 0;
  std::size_t end = 0;  // index of the first character not scanned
};

// Scans an optional "-" and a run of digits and "." characters (any further
// "." is skipped); stops at the first other character.
DecimalScan parse_decimal_number(const std::string& text);

/*
 * Joins one table entry per decimal place, highest first: 1994 becomes m, cm, xc, iv.
 */
#include "render/report/RomanNumeral.h"

std::string to_roman_numeral(int32_t number) {
  if (number <= 0) return {};
  static const char* const kOnes[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
  static const char* const kTens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
  static const char* const kHundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
  // The thousands have no table and no upper form, so 4000 gives mmmm.
  std::string out(static_cast<std::size_t>(number / 1000), 'm');
  out += kHundreds[(number / 100) % 10];
  out += kTens[(number / 10) % 10];
  out += kOnes[number % 10];
  return out;
}

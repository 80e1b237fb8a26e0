#include "editcore/units/NumberFormatting.h"

#include <charconv>
#include <cmath>
#include <vector>

std::string format_fixed_number(int n, TrailingZerosMode zeros, double x) {
  if (n < 0) n = 0;
  // to_chars never consults the locale (printf would print "," under de_DE).
  // On the stack for the usual decimals: a dragged label formats at every move.
  constexpr std::size_t kLocal = 400;
  char local[kLocal];
  std::vector<char> heap;
  char* buf = local;
  const std::size_t size = static_cast<std::size_t>(n) + 340;
  if (size > kLocal) {
    heap.resize(size);
    buf = heap.data();
  }
  std::to_chars_result r = std::to_chars(buf, buf + size, x, std::chars_format::fixed, n);
  std::string text(buf, r.ptr);
  if (n > 0 && zeros == TrailingZerosMode::Remove && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

DecimalScan parse_decimal_number(const std::string& text) {
  DecimalScan scan;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  double value = 0;
  double divisor = 1;  // 1 while in the integer part
  bool fraction = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    int digit = c - '0';
    if (!fraction) {
      value = value * 10 + digit;
    } else {
      divisor *= 10;
      value += digit / divisor;
    }
  }
  scan.value = negative ? -value : value;
  scan.end = i;
  return scan;
}

#pragma once
// Page numbers as text.

#include <cstdint>
#include <string>

// number in lower-case roman numerals, built per decimal digit (i v x,
// x l c, c d m, and one m per thousand); empty for 0 and below.
std::string to_roman_numeral(int32_t number);

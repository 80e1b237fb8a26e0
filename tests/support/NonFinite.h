#pragma once
// The non-finite doubles that the tests feed their subjects, shared so that
// the test files of one program can be compiled together.

#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

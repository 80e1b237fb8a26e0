#pragma once
// A style value of an element with several parts (labels), as the
// percentage spinner of the style panel shows it: the value and whether all
// parts agree on it.

#include <vector>

struct MultiValue {
  bool uniform = true;  // every part has this value
  double value = 0;

  // Whether all values equal the first, and their median (the mean of the
  // two middle ones for an even count); {true, 1} without values.
  static MultiValue uniform_median(std::vector<double> values);
};

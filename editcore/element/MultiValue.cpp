/*
 * Reduces the values of several parts to their median and an agreement flag: {4, 1, 10, 2} gives 3
 * and false.
 */
#include "editcore/element/MultiValue.h"

#include <algorithm>

MultiValue MultiValue::uniform_median(std::vector<double> values) {
  MultiValue out;
  out.value = 1.0;
  if (values.empty()) return out;
  for (double v : values) out.uniform = out.uniform && v == values.front();
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  out.value = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return out;
}

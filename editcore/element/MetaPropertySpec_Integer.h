#pragma once
// A whole-number property description with optional bounds; a bound
// counts only while its flag is set.

#include <cstdint>

#include "editcore/element/MetaPropertySpec.h"

class MetaPropertySpec_Integer : public MetaPropertySpec {
 public:
  // 4 (integer).
  int get_type() const override { return 4; }
  // use_minimum, use_maximum.
  bool has_minimum() const override { return use_minimum; }
  bool has_maximum() const override { return use_maximum; }
  // minimum, maximum (meaningful only with their flags).
  int get_minimum() const override { return minimum; }
  int get_maximum() const override { return maximum; }

  int32_t minimum = 0;       // lower bound
  bool use_minimum = false;  // the lower bound applies
  int32_t maximum = 0;       // upper bound
  bool use_maximum = false;  // the upper bound applies
};

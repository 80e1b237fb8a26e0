#pragma once
// Dimension values made in one expression: a known value of a unit class, or
// none.

#include "editcore/units/DimensionValue.h"

// The value v of class c, defined.
inline DimensionValue defined_value_of(UnitClass c, double v) {
  DimensionValue d;
  d.unit_class = c;
  d.value = v;
  d.undefined = false;
  return d;
}

// No value of class c.
inline DimensionValue undefined_value_of(UnitClass c) {
  DimensionValue d;
  d.unit_class = c;
  return d;
}

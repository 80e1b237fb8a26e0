#pragma once
// A measured length for table cells, header-only so that the benchmarks use it too.

#include <memory>

#include "editcore/units/Dimension.h"

// mm millimetres shown in format; undefined shows as "?".
inline std::shared_ptr<const Dimension> length_dimension(double mm, const DimensionFormat& format = DimensionFormat(),
                                                         bool undefined = false) {
  auto d = std::make_shared<Dimension>(UnitClass::Length, format);
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = undefined;
  d->set_value(v);
  return d;
}

#include "library/templates/TableUnitSymbol.h"

std::string table_unit_symbol(const DimensionFormat& format, UnitClass unit_class) {
  if (unit_class == UnitClass::Length) {
    if (format.LengthTemplate == DimensionTemplate::LengthDecimalMetric)
      return format.MetricLengthUnit.get_name(UnitNameStyle_TextSymbol);
    if (format.LengthTemplate == DimensionTemplate::LengthDecimalImperial)
      return format.ImperialLengthUnit.get_name(UnitNameStyle_TextSymbol);
  } else if (unit_class == UnitClass::Area) {
    if (format.AreaTemplate == DimensionTemplate::AreaDecimalMetric)
      return format.MetricAreaUnit.get_name(UnitNameStyle_TextSymbol);
    if (format.AreaTemplate == DimensionTemplate::AreaDecimalImperial)
      return format.ImperialAreaUnit.get_name(UnitNameStyle_TextSymbol);
  }
  return std::string();
}

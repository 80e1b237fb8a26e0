#pragma once
// The unit symbol a table header shows beside a column of lengths or areas.

#include <string>

#include "editcore/units/DimensionFormat.h"
#include "editcore/units/Unit.h"

// The text symbol of format's unit for unit_class (length or area) when its
// template is a decimal one; "" for the other templates and classes.
std::string table_unit_symbol(const DimensionFormat& format, UnitClass unit_class);

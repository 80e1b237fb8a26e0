/*
 * Builds the ordered items of the unit box for a unit class. The order matters to the users of the
 * list, because an entry's position serves as its index in the box, separators included.
 */
#include "desktop/valueentry/UnitSelectionEntry.h"

#include "base/i18n/TranslationPool.h"

UnitSelectionEntry::UnitSelectionEntry(int32_t kind_, const Unit& unit_, const std::string& text_)
    : kind(kind_), unit(unit_), text(text_) {
  // Only an entry that names a real unit gets a default text; separators keep theirs empty.
  if (text.empty() && unit.base_unit != BaseUnit::Undefined) text = unit.get_name(UnitNameStyle_TranslatedName);
}

std::vector<UnitSelectionEntry> UnitSelectionEntry::list_for(UnitClass unit_class) {
  using U = UnitSelectionEntry;
  // Shortens the tables below: entries with a text show it as written, and those without one fall
  // back to the translated unit name.
  const auto unit = [](int32_t base, int8_t prefix = 0, const char* text = "") {
    return U(UnitSelectionEntryKind_Unit, Unit(base, prefix), text);
  };
  const U separator(UnitSelectionEntryKind_Separator);
  std::vector<U> list;
  switch (unit_class) {
    case UnitClass::Length:
      list = {unit(BaseUnit::Meter, MetricPrefix::Milli, "mm"), unit(BaseUnit::Meter, MetricPrefix::Centi, "cm"),
              unit(BaseUnit::Meter, 0, "m"),                   unit(BaseUnit::Meter, MetricPrefix::Kilo, "km"),
              unit(BaseUnit::Meter, MetricPrefix::Micro, "µm"), unit(BaseUnit::Meter, MetricPrefix::Nano, "nm"),
              separator,
              unit(BaseUnit::Inch), unit(BaseUnit::Foot), unit(BaseUnit::Yard), unit(BaseUnit::Mile),
              unit(BaseUnit::Mil),
              separator,
              U(UnitSelectionEntryKind_Imperial, Unit(), translate("pc:value-entry:unit-selection:imperial"))};
      break;
    case UnitClass::Area:
      list = {unit(BaseUnit::Meter2, MetricPrefix::Milli, "mm²"), unit(BaseUnit::Meter2, MetricPrefix::Centi, "cm²"),
              unit(BaseUnit::Meter2, 0, "m²"), unit(BaseUnit::Are), unit(BaseUnit::Ha),
              unit(BaseUnit::Meter2, MetricPrefix::Kilo, "km²"), unit(BaseUnit::Meter2, MetricPrefix::Micro, "µm²"),
              unit(BaseUnit::Meter2, MetricPrefix::Nano, "nm²"),
              separator,
              unit(BaseUnit::Inch2), unit(BaseUnit::Foot2), unit(BaseUnit::Yard2), unit(BaseUnit::Mile2),
              unit(BaseUnit::Acre), unit(BaseUnit::Mil2), unit(BaseUnit::Cmil),
              separator};
      break;
    case UnitClass::Angle:
      // The closing separator sets off the text entry added after the switch, so angles give units
      // at 0 to 2, a separator at 3 and text at 4.
      list = {unit(BaseUnit::Degrees), unit(BaseUnit::Radian), unit(BaseUnit::SlopePercent), separator};
      break;
    default:
      break;
  }
  // Added for every class, so even a class without units has one entry to select.
  list.push_back(U(UnitSelectionEntryKind_Text, Unit(), translate("pc:value-entry:unit-selection:text")));
  return list;
}

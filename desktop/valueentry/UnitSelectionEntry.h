#pragma once
// One item of the value entry's unit box: free text, a separator, a unit, or
// feet and inches with fractions in one text.

#include <cstdint>
#include <string>
#include <vector>

#include "editcore/units/Unit.h"

enum UnitSelectionEntryKind : int32_t {
  UnitSelectionEntryKind_Text = 1,       // the typed text is the label's free text
  UnitSelectionEntryKind_Separator = 2,
  UnitSelectionEntryKind_Unit = 3,
  UnitSelectionEntryKind_Imperial = 4,   // feet, inches and fractions
};

class UnitSelectionEntry {
 public:
  // Without a text, a unit shows its translated name (prefix symbol in front).
  UnitSelectionEntry(int32_t kind, const Unit& unit = Unit(), const std::string& text = std::string());

  // The entries of the unit box for a unit class, in item order.
  static std::vector<UnitSelectionEntry> list_for(UnitClass unit_class);

  int32_t kind;
  Unit unit;
  std::string text;  // UTF-8
};

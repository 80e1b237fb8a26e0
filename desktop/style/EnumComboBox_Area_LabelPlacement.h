#pragma once
// The area's label placement combo: the values 0 to 2 without items; the
// area page inserts the items and follows the index itself, so the element
// side reads 0 and writes nothing.

#include "desktop/style/EnumComboBox_GElement.h"
#include "editcore/elements/area/GArea.h"

class EnumComboBox_Area_LabelPlacement : public EnumComboBox_GElement<GArea::LabelPlacement, GArea> {
 public:
  explicit EnumComboBox_Area_LabelPlacement(QWidget* parent = nullptr) : EnumComboBox_GElement(parent) {
    values = {GArea::LabelPlacement::Automatic, GArea::LabelPlacement::Inside, GArea::LabelPlacement::Outside};
  }

  // Nothing: the page reacts to the index.
  void set_value_on_element(GArea::LabelPlacement) override {}
  // Always the first value.
  GArea::LabelPlacement get_value_from_element() override { return GArea::LabelPlacement::Automatic; }
};

#pragma once
// Where a measure's length text stands to its line: above, within,
// horizontal (within, upright) or below.

#include "desktop/style/EnumComboBox_GElement.h"
#include "editcore/element/LabelDisplayMode.h"

class GMeasure;

class EnumComboBox_LabelDisplayModeForStyleDialog
    : public EnumComboBox_GElement<LabelDisplayModeForStyleDialog, GMeasure> {
 public:
  // The four text positions, 0 to 3.
  static constexpr LabelDisplayModeForStyleDialog kAboveLine = 0;
  static constexpr LabelDisplayModeForStyleDialog kWithinLine = 1;
  static constexpr LabelDisplayModeForStyleDialog kHorizontal = 2;
  static constexpr LabelDisplayModeForStyleDialog kBelowLine = 3;

  // The four items in that order.
  explicit EnumComboBox_LabelDisplayModeForStyleDialog(QWidget* parent = nullptr);

  // The measure's label placement, then its orientation.
  void set_value_on_element(LabelDisplayModeForStyleDialog value) override;
  LabelDisplayModeForStyleDialog get_value_from_element() override;
};

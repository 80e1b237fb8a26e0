#include "desktop/style/EnumComboBox_LabelDisplayModeForStyleDialog.h"

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/measure/GMeasure.h"

namespace {

struct TextPosition {
  const char* text_id;
  GMeasure::LabelPlacement placement;
  GMeasure::LabelOrientation orientation;
};

// By value, 0 to 3.
const TextPosition kTextPositions[] = {
    {"editor:styling:label-display-mode:above-line", GMeasure::above_line, GMeasure::rotated},
    {"editor:styling:label-display-mode:within-line", GMeasure::within_line, GMeasure::rotated},
    {"editor:styling:label-display-mode:horizontal", GMeasure::within_line, GMeasure::horizontal},
    {"editor:styling:label-display-mode:below-line", GMeasure::below_line, GMeasure::rotated},
};

}  // namespace

EnumComboBox_LabelDisplayModeForStyleDialog::EnumComboBox_LabelDisplayModeForStyleDialog(QWidget* parent)
    : EnumComboBox_GElement(parent) {
  // The items first: the first one becoming current writes nothing, since
  // no value is listed yet.
  for (const TextPosition& p : kTextPositions) addItem(QString::fromStdString(translate(p.text_id)));
  values = {kAboveLine, kWithinLine, kHorizontal, kBelowLine};
}

void EnumComboBox_LabelDisplayModeForStyleDialog::set_value_on_element(LabelDisplayModeForStyleDialog value) {
  if (value < kAboveLine || value > kBelowLine) return;
  const TextPosition& p = kTextPositions[value];
  element_->set_label_placement(p.placement);
  element_->set_label_orientation(p.orientation);
}

LabelDisplayModeForStyleDialog EnumComboBox_LabelDisplayModeForStyleDialog::get_value_from_element() {
  switch (element_->get_label_placement()) {
    case GMeasure::above_line: return kAboveLine;
    case GMeasure::below_line: return kBelowLine;
    default: return element_->get_label_orientation() != GMeasure::rotated ? kHorizontal : kWithinLine;
  }
}

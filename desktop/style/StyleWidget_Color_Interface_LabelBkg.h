#pragma once
// The colour row's binding to a label's background: transparent (no
// background), automatic (the contrast colour of the text) or a chosen
// colour, each drawn as a solid rectangle.

#include "desktop/style/StyleWidget_Color_Interface_Label.h"

class StyleWidget_Color_Interface_LabelBkg : public StyleWidget_Color_Interface_Label {
 public:
  using StyleWidget_Color_Interface_Label::StyleWidget_Color_Interface_Label;

  // Transparent and automatic.
  uint32_t get_extras() override { return ColorExtra_Transparent | ColorExtra_Automatic; }
  // The background as drawn; transparent without one.
  ElementColor get_color() override;
  // Automatic while the background takes the contrast colour, else custom.
  ColorKind get_kind() override;
  // Transparent: no background; any other colour: that colour as background. One undo step.
  void set_color(const ElementColor& color) override;
  // Automatic: the contrast colour as background, as one undo step.
  void set_kind(ColorKind kind) override;
};

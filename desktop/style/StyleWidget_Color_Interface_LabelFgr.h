#pragma once
// The colour row's binding to a label's text colour: a chosen colour, or
// the element's own colour (master colour) while the label follows it.

#include "desktop/style/StyleWidget_Color_Interface_Label.h"

class StyleWidget_Color_Interface_LabelFgr : public StyleWidget_Color_Interface_Label {
 public:
  using StyleWidget_Color_Interface_Label::StyleWidget_Color_Interface_Label;

  // Master colour only.
  uint32_t get_extras() override { return ColorExtra_MasterColor; }
  // The text colour as drawn.
  ElementColor get_color() override;
  // Master colour while the text follows the element, else custom.
  ColorKind get_kind() override;
  // The automatic text colour off, then color, as one undo step.
  void set_color(const ElementColor& color) override;
  // Master colour: the text follows the element again.
  void set_kind(ColorKind kind) override;
};

#pragma once
// The colour row's binding to a text box's background: transparent (no
// fill), automatic (black behind light text, light grey behind dark text)
// or a chosen colour, the last two switching the fill on.

#include <memory>

#include "desktop/style/StyleWidget_Color_Interface_Element.h"

class GText;

class StyleWidget_Color_Interface_TextBoxBkg : public StyleWidget_Color_Interface_Element {
 public:
  explicit StyleWidget_Color_Interface_TextBoxBkg(std::shared_ptr<GText> text);

  // Transparent and automatic.
  uint32_t get_extras() override { return ColorExtra_Transparent | ColorExtra_Automatic; }
  // The background drawn; transparent while the fill is off.
  ElementColor get_color() override;
  // Automatic while the background contrasts the text, else custom.
  ColorKind get_kind() override;
  // Transparent switches the fill off; any other colour becomes the filled background.
  void set_color(const ElementColor& color) override;
  // Automatic: the contrast background, filled; other kinds nothing.
  void set_kind(ColorKind kind) override;

 private:
  std::shared_ptr<GText> text_;
};

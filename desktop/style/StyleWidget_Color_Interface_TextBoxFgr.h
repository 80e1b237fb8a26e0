#pragma once
// The colour row's binding to a text box's text colour: a chosen colour or
// "Master color", which follows the element's main colour.

#include <memory>

#include "desktop/style/StyleWidget_Color_Interface_Element.h"

class GText;

class StyleWidget_Color_Interface_TextBoxFgr : public StyleWidget_Color_Interface_Element {
 public:
  explicit StyleWidget_Color_Interface_TextBoxFgr(std::shared_ptr<GText> text);

  // Master colour only.
  uint32_t get_extras() override { return ColorExtra_MasterColor; }
  // The text colour.
  ElementColor get_color() override;
  // Master colour while the text follows the main colour, else custom.
  ColorKind get_kind() override;
  // The picked colour as the text's own colour.
  void set_color(const ElementColor& color) override;
  // Master colour: the text follows the main colour; other kinds nothing.
  void set_kind(ColorKind kind) override;

 private:
  std::shared_ptr<GText> text_;
};

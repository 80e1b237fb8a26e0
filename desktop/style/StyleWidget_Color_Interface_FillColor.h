#pragma once
// The colour row's binding to the fill of any element with one: a colour of
// its own (transparent included) or "Master color", which follows the
// element's line colour. Every change is the element's "elem:fill-color" step.

#include <memory>

#include "desktop/style/StyleWidget_Color_Interface_Element.h"

class MixinGElementFillColor;

class StyleWidget_Color_Interface_FillColor : public StyleWidget_Color_Interface_Element {
 public:
  // Holds element; its fill part is found once here (none without one).
  explicit StyleWidget_Color_Interface_FillColor(std::shared_ptr<GElement> element);
  // Transparent and master colour.
  uint32_t get_extras() override { return ColorExtra_Transparent | ColorExtra_MasterColor; }
  // The fill colour; transparent without a fill part.
  ElementColor get_color() override;
  // Master colour while the fill follows the line colour, else custom.
  ColorKind get_kind() override;
  // The picked colour as the fill's own colour (transparent stored like any other).
  void set_color(const ElementColor& color) override;
  // Master colour: the fill follows the line colour; other kinds change nothing.
  void set_kind(ColorKind kind) override;

 private:
  MixinGElementFillColor* fill_ = nullptr;
};

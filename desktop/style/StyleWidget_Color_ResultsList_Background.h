#pragma once
// The colour row's binding to a results list's background: automatic (a
// contrast colour of the list's own colour), transparent or a chosen colour.

#include <memory>

#include "desktop/style/StyleWidget_Color_Interface_Element.h"

class GResultsList;

class StyleWidget_Color_ResultsList_Background : public StyleWidget_Color_Interface_Element {
 public:
  explicit StyleWidget_Color_ResultsList_Background(std::shared_ptr<GResultsList> list);

  // Transparent and automatic.
  uint32_t get_extras() override { return ColorExtra_Transparent | ColorExtra_Automatic; }
  // The explicit background, else the automatic one.
  ElementColor get_color() override;
  // Automatic without an explicit background, else custom.
  ColorKind get_kind() override;
  // The colour (transparent included) as explicit background, "results-list:background-color".
  void set_color(const ElementColor& color) override;
  // Automatic drops the explicit background, "results-list:auto-background-color"; other kinds nothing.
  void set_kind(ColorKind kind) override;

 private:
  std::shared_ptr<GResultsList> list_;
};

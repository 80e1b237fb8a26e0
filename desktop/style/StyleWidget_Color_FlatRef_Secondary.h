#pragma once
// The colour row's binding to a flat reference's secondary colour: a set
// colour, or automatic (the contrast colour of the main colour).

#include <memory>

#include "desktop/style/StyleWidget_Color_FlatRef_Main.h"

class StyleWidget_Color_FlatRef_Secondary : public StyleWidget_Color_FlatRef_Main {
 public:
  using StyleWidget_Color_FlatRef_Main::StyleWidget_Color_FlatRef_Main;

  // Automatic.
  uint32_t get_extras() override { return ColorExtra_Automatic; }
  // The set colour, or the contrast colour of the main colour while automatic.
  ElementColor get_color() override;
  // Automatic while no colour is set.
  ColorKind get_kind() override;
  // Sets the secondary colour, as its undo step.
  void set_color(const ElementColor& color) override;
  // Automatic: the set colour is cleared, as its undo step.
  void set_kind(ColorKind kind) override;
};

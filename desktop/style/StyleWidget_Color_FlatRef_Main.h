#pragma once
// The colour row's binding to a flat reference's main colour: colours only.

#include <memory>

#include "desktop/style/StyleWidget_Color.h"

class GFlatRef;

class StyleWidget_Color_FlatRef_Main : public StyleWidget_Color::Interface {
 public:
  explicit StyleWidget_Color_FlatRef_Main(std::shared_ptr<GFlatRef> reference);

  std::shared_ptr<std::function<void()>> add_change_listener(std::function<void()> listener) override;
  // No extra entries.
  uint32_t get_extras() override { return 0; }
  // The element colour.
  ElementColor get_color() override;
  ColorKind get_kind() override { return ColorKind_Custom; }
  // The element colour, as its undo step.
  void set_color(const ElementColor& color) override;
  // No kinds to switch to.
  void set_kind(ColorKind) override {}

 protected:
  std::shared_ptr<GFlatRef> reference_;
};

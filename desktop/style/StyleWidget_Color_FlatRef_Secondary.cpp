#include "desktop/style/StyleWidget_Color_FlatRef_Secondary.h"

#include "editcore/elements/flatref/GFlatRef.h"

ElementColor StyleWidget_Color_FlatRef_Secondary::get_color() {
  const GFlatRef& reference = *reference_;
  // The colour the reference draws with while none is set.
  return reference.has_secondary_color() ? reference.get_secondary_color()
                                         : reference.get_color().resolved(true, 0, false);
}

ColorKind StyleWidget_Color_FlatRef_Secondary::get_kind() {
  return reference_->has_secondary_color() ? ColorKind_Custom : ColorKind_Automatic;
}

void StyleWidget_Color_FlatRef_Secondary::set_color(const ElementColor& color) {
  reference_->set_secondary_color(color);
}

void StyleWidget_Color_FlatRef_Secondary::set_kind(ColorKind kind) {
  if (kind == ColorKind_Automatic) reference_->set_auto_secondary_color();
}

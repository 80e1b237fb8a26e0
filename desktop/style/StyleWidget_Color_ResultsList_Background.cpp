#include "desktop/style/StyleWidget_Color_ResultsList_Background.h"

#include "editcore/elements/resultslist/GResultsList.h"

StyleWidget_Color_ResultsList_Background::StyleWidget_Color_ResultsList_Background(std::shared_ptr<GResultsList> list)
    : StyleWidget_Color_Interface_Element(list), list_(std::move(list)) {}

ElementColor StyleWidget_Color_ResultsList_Background::get_color() { return list_->get_background_color(); }

ColorKind StyleWidget_Color_ResultsList_Background::get_kind() {
  return list_->has_explicit_background_color() ? ColorKind_Custom : ColorKind_Automatic;
}

void StyleWidget_Color_ResultsList_Background::set_color(const ElementColor& color) {
  (void)list_->set_background_color(color);
}

void StyleWidget_Color_ResultsList_Background::set_kind(ColorKind kind) {
  if (kind == ColorKind_Automatic) (void)list_->set_auto_background_color();
}

#include "desktop/style/StyleWidget_Color_Interface_FillColor.h"

#include "editcore/element/GElement.h"
#include "editcore/element/MixinGElementFillColor.h"

StyleWidget_Color_Interface_FillColor::StyleWidget_Color_Interface_FillColor(std::shared_ptr<GElement> element)
    : StyleWidget_Color_Interface_Element(std::move(element)),
      fill_(dynamic_cast<MixinGElementFillColor*>(element_.get())) {}

ElementColor StyleWidget_Color_Interface_FillColor::get_color() {
  return fill_ ? fill_->get_fill_color() : StyleWidget_Color::transparent();
}

ColorKind StyleWidget_Color_Interface_FillColor::get_kind() {
  return fill_ && fill_->get_fill_color_mode() == FillColorMode::master ? ColorKind_MasterColor : ColorKind_Custom;
}

void StyleWidget_Color_Interface_FillColor::set_color(const ElementColor& color) {
  if (fill_) fill_->set_fill_color(FillColorMode::custom, color);
}

void StyleWidget_Color_Interface_FillColor::set_kind(ColorKind kind) {
  if (fill_ && kind == ColorKind_MasterColor) fill_->set_fill_color(FillColorMode::master, fill_->get_fill_color());
}

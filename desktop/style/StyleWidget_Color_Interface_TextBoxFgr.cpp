#include "desktop/style/StyleWidget_Color_Interface_TextBoxFgr.h"

#include "editcore/elements/textbox/GText.h"

StyleWidget_Color_Interface_TextBoxFgr::StyleWidget_Color_Interface_TextBoxFgr(std::shared_ptr<GText> text)
    : StyleWidget_Color_Interface_Element(text), text_(std::move(text)) {}

ElementColor StyleWidget_Color_Interface_TextBoxFgr::get_color() { return text_->get_text_color(); }

ColorKind StyleWidget_Color_Interface_TextBoxFgr::get_kind() {
  return text_->get_automatic_text_color() ? ColorKind_MasterColor : ColorKind_Custom;
}

void StyleWidget_Color_Interface_TextBoxFgr::set_color(const ElementColor& color) { text_->set_text_color(color); }

void StyleWidget_Color_Interface_TextBoxFgr::set_kind(ColorKind kind) {
  if (kind == ColorKind_MasterColor) text_->set_automatic_text_color();
}

#include "desktop/style/StyleWidget_Color_Interface_TextBoxBkg.h"

#include "editcore/elements/textbox/GText.h"

StyleWidget_Color_Interface_TextBoxBkg::StyleWidget_Color_Interface_TextBoxBkg(std::shared_ptr<GText> text)
    : StyleWidget_Color_Interface_Element(text), text_(std::move(text)) {}

ElementColor StyleWidget_Color_Interface_TextBoxBkg::get_color() {
  return text_->get_fill_background() ? text_->get_background_color() : StyleWidget_Color::transparent();
}

ColorKind StyleWidget_Color_Interface_TextBoxBkg::get_kind() {
  return text_->get_automatic_background_color() ? ColorKind_Automatic : ColorKind_Custom;
}

void StyleWidget_Color_Interface_TextBoxBkg::set_color(const ElementColor& color) {
  if (color == StyleWidget_Color::transparent()) {
    text_->set_fill_background(false);
    return;
  }
  text_->set_background_color(color);
  text_->set_fill_background(true);
}

void StyleWidget_Color_Interface_TextBoxBkg::set_kind(ColorKind kind) {
  if (kind != ColorKind_Automatic) return;
  text_->set_automatic_background_color();
  text_->set_fill_background(true);
}

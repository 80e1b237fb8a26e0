#include "desktop/style/StyleWidget_Color_Interface_Label.h"

#include "editcore/labels/Label_TextBase.h"

StyleWidget_Color_Interface_Label::StyleWidget_Color_Interface_Label(std::shared_ptr<Label_TextBase> label)
    : label_(std::move(label)) {}

std::shared_ptr<std::function<void()>> StyleWidget_Color_Interface_Label::add_change_listener(
    std::function<void()> listener) {
  return label_->change_listeners().subscribe(std::move(listener));
}

#include "desktop/style/StyleWidget_Color_Interface_Element.h"

#include "editcore/element/GElement.h"

StyleWidget_Color_Interface_Element::StyleWidget_Color_Interface_Element(std::shared_ptr<GElement> element)
    : element_(std::move(element)) {}

StyleWidget_Color_Interface_Element::~StyleWidget_Color_Interface_Element() = default;

std::shared_ptr<std::function<void()>> StyleWidget_Color_Interface_Element::add_change_listener(
    std::function<void()> listener) {
  if (!element_) return nullptr;
  return element_->change_listeners().subscribe(std::move(listener));
}

#include "desktop/style/StyleWidget_Color_FlatRef_Main.h"

#include "editcore/elements/flatref/GFlatRef.h"

StyleWidget_Color_FlatRef_Main::StyleWidget_Color_FlatRef_Main(std::shared_ptr<GFlatRef> reference)
    : reference_(std::move(reference)) {}

std::shared_ptr<std::function<void()>> StyleWidget_Color_FlatRef_Main::add_change_listener(
    std::function<void()> listener) {
  return reference_->change_listeners().subscribe(std::move(listener));
}

ElementColor StyleWidget_Color_FlatRef_Main::get_color() { return reference_->get_color(); }

void StyleWidget_Color_FlatRef_Main::set_color(const ElementColor& color) { reference_->set_color(color); }

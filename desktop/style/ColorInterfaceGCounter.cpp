#include "desktop/style/ColorInterfaceGCounter.h"

ColorInterfaceGCounter::ColorInterfaceGCounter(ElementColor* pending) : pending_(pending) {}

std::shared_ptr<std::function<void()>> ColorInterfaceGCounter::add_change_listener(std::function<void()> listener) {
  return changed_.subscribe(std::move(listener));
}

void ColorInterfaceGCounter::set_color(const ElementColor& color) {
  *pending_ = color;
  changed_.dispatch();
}

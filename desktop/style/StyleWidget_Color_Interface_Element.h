#pragma once
// What the element colour bindings share: the element they hold and its
// change listeners.

#include <memory>

#include "desktop/style/StyleWidget_Color.h"

class GElement;

class StyleWidget_Color_Interface_Element : public StyleWidget_Color::Interface {
 public:
  explicit StyleWidget_Color_Interface_Element(std::shared_ptr<GElement> element);
  ~StyleWidget_Color_Interface_Element() override;

  // Registers listener with the element's change listeners (none without an element).
  std::shared_ptr<std::function<void()>> add_change_listener(std::function<void()> listener) override;

 protected:
  std::shared_ptr<GElement> element_;
};

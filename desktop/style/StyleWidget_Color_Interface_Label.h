#pragma once
// What the two label colour bindings share: the label they hold and its
// change listeners.

#include <memory>

#include "desktop/style/StyleWidget_Color.h"

class Label_TextBase;

class StyleWidget_Color_Interface_Label : public StyleWidget_Color::Interface {
 public:
  explicit StyleWidget_Color_Interface_Label(std::shared_ptr<Label_TextBase> label);

  // Registers listener with the label's change listeners.
  std::shared_ptr<std::function<void()>> add_change_listener(std::function<void()> listener) override;

 protected:
  std::shared_ptr<Label_TextBase> label_;
};

#pragma once
// The new-counter dialog's colour row binding: it edits the dialog's
// pending colour, not the counter, which takes the colour only on OK. A
// plain colour without extra entries.

#include "base/core/EventDispatcher.h"
#include "desktop/style/StyleWidget_Color.h"
#include "editcore/style/ElementColor.h"

class ColorInterfaceGCounter : public StyleWidget_Color::Interface {
 public:
  // pending must outlive the binding (the dialog holds both).
  explicit ColorInterfaceGCounter(ElementColor* pending);

  // Registers listener, called after each colour stored here.
  std::shared_ptr<std::function<void()>> add_change_listener(std::function<void()> listener) override;
  // None: no transparent, automatic or master colour.
  uint32_t get_extras() override { return 0; }
  // The pending colour.
  ElementColor get_color() override { return *pending_; }
  // Always a plain colour.
  ColorKind get_kind() override { return ColorKind_Custom; }
  // Stores color as the pending colour and tells the listeners.
  void set_color(const ElementColor& color) override;
  // Ignored: only plain colours are offered.
  void set_kind(ColorKind) override {}

 private:
  ElementColor* pending_;
  EventDispatcher<void()> changed_;
};

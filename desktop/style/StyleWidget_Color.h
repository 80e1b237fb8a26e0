#pragma once
// A colour row bound to one colour of an element through a binding: the
// pad shows the colour, the label names transparent, automatic and master
// colours, the popup's choices go to the binding, and the row follows what
// the element announces. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

#include "editcore/style/ElementColor.h"

class ColorStyleWidget;
class GElement;

// How a shown colour is chosen.
enum ColorKind : int { ColorKind_Custom = 0, ColorKind_Automatic = 1, ColorKind_MasterColor = 2 };

// The popup's extra entries, as bits; a bit is also the entry's identifier.
enum ColorExtra : uint32_t { ColorExtra_Transparent = 1, ColorExtra_Automatic = 2, ColorExtra_MasterColor = 4 };

class StyleWidget_Color : public QWidget {
  Q_OBJECT

 public:
  // The binding of a row to one colour of an element (or label), which it holds.
  class Interface {
   public:
    virtual ~Interface() = default;
    // Registers listener with the element's change listeners; the handle keeps it alive.
    virtual std::shared_ptr<std::function<void()>> add_change_listener(std::function<void()> listener) = 0;
    // The ColorExtra bits to offer.
    virtual uint32_t get_extras() = 0;
    // The colour to show.
    virtual ElementColor get_color() = 0;
    // The ColorKind of that colour.
    virtual ColorKind get_kind() = 0;
    // Stores a colour the user picked.
    virtual void set_color(const ElementColor& color) = 0;
    // Switches to automatic or master colour; a kind not offered changes nothing.
    virtual void set_kind(ColorKind kind) = 0;
  };

  explicit StyleWidget_Color(QWidget* parent = nullptr);
  ~StyleWidget_Color() override;

  // Binds the row to element through binding (owned from now on).
  void attach_to_element(const std::shared_ptr<GElement>& element, std::unique_ptr<Interface> binding);
  // Shows kind and color.
  void set_color(ColorKind kind, const ElementColor& color);

  ColorKind get_shown_kind() const { return kind_; }
  const ElementColor& get_shown_color() const { return color_; }
  uint32_t get_extras() const { return extras_; }
  // The pad with its popup and the name label.
  ColorStyleWidget* row() const { return row_; }

  // The direct colour with all four channels 0.
  static ElementColor transparent();

 signals:
  // After the binding took a colour picked in the palette.
  void onColorSelected(ElementColor color);
  // After the binding took an extra entry (its ColorExtra identifier).
  void onExtraSelected(uint32_t extra);

 private:
  void color_picked(const ElementColor& color);
  void extra_picked(uint32_t extra);
  void binding_changed();

  ColorStyleWidget* row_ = nullptr;
  std::shared_ptr<GElement> element_;
  std::unique_ptr<Interface> binding_;
  uint32_t extras_ = 0;
  ElementColor color_ = ElementColor::from_index(0);
  ColorKind kind_ = ColorKind_Custom;
  std::shared_ptr<std::function<void()>> listener_;
};

#pragma once
// The default element of each drawing tool, by tool name, and the number
// format of the implicit reference's scale bar. The element classes add
// their defaults in create_defaults as they come; new elements of a tool
// copy their settings from its prototype.

#include <map>
#include <memory>
#include <string>

#include "editcore/style/ElementColor.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/LabelType.h"

class GElement;

class ElementPrototypes {
 public:
  // Fills the default element of every tool that has one.
  void create_defaults();
  // The prototype of a tool, or empty.
  std::shared_ptr<GElement> get(const std::string& name) const;
  // Makes element the prototype of a tool (replacing an earlier one).
  void set(const std::string& name, std::shared_ptr<GElement> element);
  // Every prototype, by tool name.
  const std::map<std::string, std::shared_ptr<GElement>>& all() const { return prototypes_; }

  // Gives every prototype with a line that line width (display millimetres).
  void set_line_width_of_all(double width);
  // Gives every prototype with a font that font base size.
  void set_font_size_of_all(double size);
  // Gives every prototype that colour.
  void set_color_of_all(const ElementColor& color);
  // Sets the boolean label style name ("label:show-unit") on every prototype.
  void set_bool_style_of_all(const std::string& name, bool value);
  // Gives format to every dimension label (hidden ones too) within mask of
  // the prototypes of filter's class and preset (every prototype when filter
  // is empty), then keeps it as the prototypes' own format.
  void set_dimension_format(const std::shared_ptr<GElement>& filter, LabelType mask, const DimensionFormat& format);

  // The format the implicit reference's scale bar shows its length in.
  DimensionFormat scale_bar_format;

 private:
  std::map<std::string, std::shared_ptr<GElement>> prototypes_;
};

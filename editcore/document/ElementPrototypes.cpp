#include "editcore/document/ElementPrototypes.h"

#include "editcore/element/ElementKind.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"

#include <typeinfo>

void ElementPrototypes::create_defaults() {
  prototypes_.clear();
  for (const ElementKind& kind : element_kinds())
    for (const auto& [name, make] : kind.prototypes) prototypes_[name] = make();
  scale_bar_format = DimensionFormat();
}

std::shared_ptr<GElement> ElementPrototypes::get(const std::string& name) const {
  const auto it = prototypes_.find(name);
  return it == prototypes_.end() ? nullptr : it->second;
}

void ElementPrototypes::set(const std::string& name, std::shared_ptr<GElement> element) {
  prototypes_[name] = std::move(element);
}

void ElementPrototypes::set_line_width_of_all(double width) {
  for (const auto& [name, element] : prototypes_) {
    if (element && element->has_line_width()) element->set_line_width(width);
  }
}

void ElementPrototypes::set_font_size_of_all(double size) {
  for (const auto& [name, element] : prototypes_) {
    if (element && element->has_font()) element->set_font_base_size(size);
  }
}

void ElementPrototypes::set_color_of_all(const ElementColor& color) {
  for (const auto& [name, element] : prototypes_) {
    if (element) element->set_color(color);
  }
}

void ElementPrototypes::set_bool_style_of_all(const std::string& name, bool value) {
  for (const auto& [key, element] : prototypes_) {
    if (element) element->set_bool_style(name, value);
  }
}

void ElementPrototypes::set_dimension_format(const std::shared_ptr<GElement>& filter, LabelType mask,
                                             const DimensionFormat& format) {
  for (const auto& [key, element] : prototypes_) {
    if (!element) continue;
    // A prototype matches its own class exactly, with the same preset.
    if (filter && (typeid(*element) != typeid(*filter) || element->get_preset() != filter->get_preset())) continue;
    for (const auto& label : element->get_labels(mask, true))
      if (auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label)) dimension_label->set_dimformat(format);
  }
  scale_bar_format = format;
}

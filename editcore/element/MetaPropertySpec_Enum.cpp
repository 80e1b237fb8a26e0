/*
 * Finds the display text by scanning the choices in order; an unknown value gives "", where the
 * base class returns the value itself.
 */
#include "editcore/element/MetaPropertySpec_Enum.h"

MetaPropertySpec_Enum::MetaPropertySpec_Enum(std::string id, std::vector<Choice> choices)
    : choices_(std::move(choices)) {
  set_id(id);
}

std::string MetaPropertySpec_Enum::get_display_text(const std::string& value) const {
  for (const Choice& c : choices_)
    if (c.first == value) return c.second;
  return std::string();
}

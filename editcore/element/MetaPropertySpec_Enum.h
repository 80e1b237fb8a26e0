#pragma once
// An enumeration property description: the property id and its choices,
// ordered pairs of a stored value and the text shown for it. A pair of two
// empty strings is a separator; an empty value with a text stands for no value.

#include <string>
#include <utility>
#include <vector>

#include "editcore/element/MetaPropertySpec.h"

class MetaPropertySpec_Enum : public MetaPropertySpec {
 public:
  MetaPropertySpec_Enum() = default;
  MetaPropertySpec_Enum(std::string id, std::vector<Choice> choices);

  // 2 (enumeration).
  int get_type() const override { return 2; }
  // A copy of the choices, in their order.
  std::vector<Choice> get_choices() const override { return choices_; }
  void set_choices(std::vector<Choice> choices) { choices_ = std::move(choices); }
  // The display text of the first choice whose value equals value; "" when none does.
  std::string get_display_text(const std::string& value) const override;

 private:
  std::vector<Choice> choices_;
};

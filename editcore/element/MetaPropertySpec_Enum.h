#pragma once
// An enumeration property specification: the property id and its choices,
// ordered pairs of a stored value and the text shown for it.

#include <string>
#include <utility>
#include <vector>

#include "editcore/element/MetaPropertySpec.h"

class MetaPropertySpec_Enum : public MetaPropertySpec {
 public:
  using Choice = std::pair<std::string, std::string>;  // value, display text

  MetaPropertySpec_Enum() = default;
  MetaPropertySpec_Enum(std::string id, std::vector<Choice> choices);

  std::string get_id() const override { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }
  // A copy of the choices, in their order.
  std::vector<Choice> get_choices() const { return choices_; }
  void set_choices(std::vector<Choice> choices) { choices_ = std::move(choices); }
  // The display text of the first choice whose value equals value; "" when none does.
  std::string get_display_text(const std::string& value) const override;

 private:
  std::string id_;
  std::vector<Choice> choices_;
};

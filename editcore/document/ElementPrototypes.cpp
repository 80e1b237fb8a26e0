#include "editcore/document/ElementPrototypes.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Elements.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/GElement.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Flags of the element readers and writers that select the style keys only.
constexpr uint32_t kStyleJsonFlags = 2;

std::optional<int32_t> prototype_slot(const std::string& key) {
  for (const auto& entry : enum_names::element_class_list())
    if (key == entry.name) return entry.slot;
  return std::nullopt;
}

}  // namespace

void ElementPrototypes::create_defaults() {
  slots_.fill(nullptr);
  for (const ElementKind& kind : element_kinds())
    for (const auto& [key, make] : kind.prototypes)
      if (const auto slot = prototype_slot(key)) slots_[static_cast<std::size_t>(*slot)] = make();
  collect();
  scale_bar_format = DimensionFormat();
}

ElementPrototypes ElementPrototypes::detached_copy() const {
  ElementPrototypes copy;
  copy.create_defaults();
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    if (!slots_[slot]) copy.slots_[slot] = nullptr;
  copy.collect();
  // Our own text reads back whole.
  (void)copy.readJsonString(writeJsonString());
  copy.scale_bar_format = scale_bar_format;
  return copy;
}

void ElementPrototypes::collect() {
  all_.clear();
  for (const auto& entry : enum_names::element_class_list()) {
    const auto& element = slots_[static_cast<std::size_t>(entry.slot)];
    if (element && std::find(all_.begin(), all_.end(), element) == all_.end()) all_.push_back(element);
  }
}

std::shared_ptr<GElement> ElementPrototypes::get(const std::string& key) const {
  const auto slot = prototype_slot(key);
  return slot ? slots_[static_cast<std::size_t>(*slot)] : nullptr;
}

void ElementPrototypes::set(const std::string& key, std::shared_ptr<GElement> element) {
  const auto slot = prototype_slot(key);
  if (!slot) return;
  slots_[static_cast<std::size_t>(*slot)] = std::move(element);
  collect();
}

bool ElementPrototypes::matches(const GElement& prototype, const GElement& filter) {
  return typeid(prototype) == typeid(filter) && prototype.get_preset() == filter.get_preset();
}

std::shared_ptr<GElement> ElementPrototypes::prototype_of(const GElement& element) const {
  for (const auto& prototype : all_)
    if (matches(*prototype, element)) return prototype;
  return nullptr;
}

void ElementPrototypes::copy_to_new_element(const std::shared_ptr<GElement>& element) const {
  if (!element) return;
  if (auto prototype = prototype_of(*element)) element->copy_settings_from(prototype, kNewElementMask, {});
}

void ElementPrototypes::set_line_width_of_all(double width) {
  for (const auto& element : all_)
    if (element->has_line_width()) element->set_line_width(width);
}

void ElementPrototypes::set_font_size_of_all(double size) {
  for (const auto& element : all_)
    if (element->has_font()) element->set_font_base_size(size);
}

void ElementPrototypes::set_color_of_all(const ElementColor& color) {
  for (const auto& element : all_) element->set_color(color);
}

void ElementPrototypes::set_bool_style_of_all(const std::string& name, bool value) {
  for (const auto& element : all_) element->set_bool_style(name, value);
}

void ElementPrototypes::set_label_display_mode_of_all(LabelDisplayModeForStyleDialog mode) {
  for (const auto& element : all_) element->set_label_display_mode(mode);
}

void ElementPrototypes::set_dimension_format(const std::shared_ptr<GElement>& filter, LabelType mask,
                                             const DimensionFormat& format) {
  for (const auto& element : all_) {
    if (filter && !matches(*element, *filter)) continue;
    for (const auto& label : element->get_labels(mask, true))
      if (auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label)) dimension_label->set_dimformat(format);
  }
  scale_bar_format = format;
}

void ElementPrototypes::set_default_from_element(const std::shared_ptr<GElement>& element) {
  if (!element) return;
  // At most one prototype matches; copying leaves the prototype without a document.
  if (auto prototype = prototype_of(*element)) prototype->copy_settings_from(element, kDefaultMask, {});
}

void ElementPrototypes::apply_label_settings(const std::shared_ptr<GElement>& filter, LabelType mask,
                                             const std::shared_ptr<Label>& source, bool include_hidden,
                                             uint32_t flags, const std::set<std::string>& exclusions) {
  if (!source) return;
  for (const auto& element : all_) {
    if (filter && !matches(*element, *filter)) continue;
    element->copy_label_style(mask, source, include_hidden, flags, exclusions);
  }
}

VNResult<void> ElementPrototypes::readJsonString(const std::string& text) {
  JsonParser parser(text);
  VNErrorPtr first = parser.get_error();
  CoreVersion version = current_file_format_version();
  parser.read(version, "version", current_file_format_version());
  if (!first) first = parser.get_error();
  for (const auto& entry : enum_names::element_class_list()) {
    const auto& prototype = slots_[static_cast<std::size_t>(entry.slot)];
    if (!prototype) continue;
    if (!parser.has_member(entry.name)) continue;
    // A member that is no object is recorded as a problem.
    if (JsonParserScopePtr scope = parser.enter(entry.name)) prototype->readJson(parser, version, kStyleJsonFlags);
    if (!first) first = parser.get_error();
  }
  if (first) return first;
  return {};
}

std::string ElementPrototypes::writeJsonString() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& entry : enum_names::element_class_list()) {
    const auto& prototype = slots_[static_cast<std::size_t>(entry.slot)];
    if (!prototype) continue;
    // The versions the element writers raise are not part of this section.
    FileVersionInfo version_info;
    out[entry.name] = prototype->writeJson(version_info, kStyleJsonFlags);
  }
  out["version"] = kSectionVersion;
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

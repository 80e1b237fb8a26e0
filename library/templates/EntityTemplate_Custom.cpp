#include "library/templates/EntityTemplate_Custom.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "library/templates/JsonListEntries.h"
#include "library/templates/TemplateJson.h"

EntityTemplate_Custom::EntityTemplate_Custom() {
  set_id(random_alphanumeric_string(12));
  set_name(translate("templ:custom:new-template-name"));
}

std::shared_ptr<EntityTemplate_Custom> EntityTemplate_Custom::cast(const std::shared_ptr<EntityTemplate>& tmpl) {
  return std::dynamic_pointer_cast<EntityTemplate_Custom>(tmpl);
}

bool EntityTemplate_Custom::equals(const EntityTemplate& other) const {
  const auto* o = dynamic_cast<const EntityTemplate_Custom*>(&other);
  if (!o || typeid(*o) != typeid(*this)) return false;
  if (!EntityTemplate::equals(other)) return false;
  if (table_specs.size() != o->table_specs.size() || tags.size() != o->tags.size()) return false;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const auto& a = tags[i];
    const auto& b = o->tags[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (a->id != b->id || a->name != b->name || a->filter_element != b->filter_element) return false;
  }
  for (std::size_t i = 0; i < table_specs.size(); ++i) {
    const auto& a = table_specs[i];
    const auto& b = o->table_specs[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!a->same_content(*b)) return false;
  }
  return true;
}

std::string EntityTemplate_Custom::get_class_display_name() const {
  return translate("templ:custom:class-display-name");
}

std::shared_ptr<EntityTemplate> EntityTemplate_Custom::clone() const {
  auto copy = std::make_shared<EntityTemplate_Custom>();
  copy->set_id(get_id());
  copy->set_name(get_name());
  for (const auto& tag : tags)
    copy->tags.push_back(tag ? std::make_shared<EntityTemplate_Custom_ElementTag>(*tag) : nullptr);
  for (const auto& spec : table_specs)
    if (spec) copy->table_specs.push_back(std::make_shared<TableSpec_Custom>(*spec, copy));
  return copy;
}

std::vector<std::shared_ptr<MetaPropertySpec>> EntityTemplate_Custom::get_property_specs(
    const std::shared_ptr<GElement>& element) const {
  std::shared_ptr<MetaPropertySpec> spec = get_property_spec(get_tag_label_type(), element);
  if (!spec) return {};
  return {spec};
}

std::shared_ptr<MetaPropertySpec> EntityTemplate_Custom::get_property_spec(
    const std::string& key, const std::shared_ptr<GElement>& element) const {
  if (key != get_tag_label_type()) return nullptr;
  std::vector<MetaPropertySpec::Choice> choices{{"", "---"}};
  for (const auto& tag : tags)
    if (tag && (!element || tag_filter_matches(tag->filter_element, element))) choices.emplace_back(tag->id, tag->name);
  if (choices.size() == 1) return nullptr;
  auto spec = std::make_shared<MetaPropertySpec_Enum>(key, std::move(choices));
  spec->set_display_name(translate("templ:custom:tag:property-name"));
  return spec;
}

std::string EntityTemplate_Custom::get_tag_label_type() const { return get_id() + ":tag"; }

std::vector<std::shared_ptr<TableSpec>> EntityTemplate_Custom::get_table_specs() {
  return std::vector<std::shared_ptr<TableSpec>>(table_specs.begin(), table_specs.end());
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_Custom::get_table_specs_const() const {
  return std::vector<std::shared_ptr<const TableSpec>>(table_specs.begin(), table_specs.end());
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_Custom::get_table_specs_for(int /*purpose*/) const {
  return get_table_specs_const();
}

nlohmann::json EntityTemplate_Custom::to_json() const {
  return template_to_json(*this, kClassName, objects_to_json(tags), objects_to_json(table_specs));
}

VNResult<void> EntityTemplate_Custom::read_json(const nlohmann::json& json) {
  VNResult<void> base = EntityTemplate::read_json(json);
  if (base.get_error()) return base;
  if (!json.is_object() || !json.contains("derived"))
    return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("no 'derived' entry"));
  const nlohmann::json& derived = json.at("derived");
  if (!derived.is_object()) return VNResult<void>();
  auto found_tags = derived.find("tags");
  if (found_tags != derived.end()) {
    for (const nlohmann::json* entry : json_list_entries(*found_tags)) {
      auto tag = std::make_shared<EntityTemplate_Custom_ElementTag>("no-id");
      VNResult<void> read = tag->read_json(*entry);
      if (read.get_error()) return read;
      tags.push_back(std::move(tag));
    }
  }
  auto found_specs = derived.find("table-specs");
  if (found_specs != derived.end()) {
    const std::shared_ptr<EntityTemplate_Custom> self = weak_from_this().lock();
    for (const nlohmann::json* entry : json_list_entries(*found_specs)) {
      auto spec = std::make_shared<TableSpec_Custom>(self);
      VNResult<void> read = spec->from_json(*entry);
      if (read.get_error()) return read;
      table_specs.push_back(std::move(spec));
    }
  }
  return VNResult<void>();
}

std::shared_ptr<EntityTemplate_Custom_ElementTag> EntityTemplate_Custom::add_tag() {
  tags.push_back(EntityTemplate_Custom_ElementTag::create());
  return tags.back();
}

void EntityTemplate_Custom::add_table_spec(std::shared_ptr<TableSpec_Custom> spec) {
  table_specs.push_back(std::move(spec));
}

void EntityTemplate_Custom::add_table_spec(const std::shared_ptr<TableSpec>& spec) {
  if (auto custom = std::dynamic_pointer_cast<TableSpec_Custom>(spec)) table_specs.push_back(std::move(custom));
}

std::shared_ptr<EntityTemplate_Custom_ElementTag> EntityTemplate_Custom::find_tag(const std::string& tag_id) const {
  for (const auto& tag : tags)
    if (tag && tag->id == tag_id) return tag;
  return nullptr;
}

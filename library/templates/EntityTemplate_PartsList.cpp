#include "library/templates/EntityTemplate_PartsList.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_Integer.h"
#include "editcore/element/MetaPropertySpec_String.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/units/LabelType.h"
#include "library/templates/TemplateJson.h"

EntityTemplate_PartsList::EntityTemplate_PartsList() {
  set_id(random_alphanumeric_string(12));
  set_name(translate("templ:template-name:unnamed"));
}

std::shared_ptr<EntityTemplate_PartsList> EntityTemplate_PartsList::cast(const std::shared_ptr<EntityTemplate>& tmpl) {
  return std::dynamic_pointer_cast<EntityTemplate_PartsList>(tmpl);
}

std::string EntityTemplate_PartsList::tag_type_name(int32_t type) {
  switch (type) {
    case PartsListTagType_Count: return translate("templ:partslist:tagtype:count");
    case PartsListTagType_Length: return translate("templ:partslist:tagtype:length");
    case PartsListTagType_Area: return translate("templ:partslist:tagtype:area");
    default: return "undefined";
  }
}

bool EntityTemplate_PartsList::equals(const EntityTemplate& other) const {
  const auto* o = dynamic_cast<const EntityTemplate_PartsList*>(&other);
  if (!o || typeid(*o) != typeid(*this)) return false;
  if (!EntityTemplate::equals(other)) return false;
  if (tags.size() != o->tags.size() || table_specs.size() != o->table_specs.size()) return false;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const auto& a = tags[i];
    const auto& b = o->tags[i];
    if (!a || !b ? a != b : !a->same_as(*b)) return false;
  }
  for (std::size_t i = 0; i < table_specs.size(); ++i) {
    const auto& a = table_specs[i];
    const auto& b = o->table_specs[i];
    if (!a || !b ? a != b : !a->same_content(*b)) return false;
  }
  return true;
}

std::string EntityTemplate_PartsList::get_class_display_name() const {
  return translate("templ:partslist:class-display-name");
}

std::shared_ptr<EntityTemplate> EntityTemplate_PartsList::clone() const {
  auto copy = std::make_shared<EntityTemplate_PartsList>();
  copy->set_id(get_id());
  copy->set_name(get_name());
  for (const auto& tag : tags)
    copy->tags.push_back(tag ? std::make_shared<EntityTemplate_PartsList_Tag>(*tag) : nullptr);
  for (const auto& spec : table_specs)
    if (spec) copy->table_specs.push_back(spec->copy_for(copy));
  return copy;
}

std::shared_ptr<MetaPropertySpec_Enum> EntityTemplate_PartsList::get_tag_spec(
    const std::shared_ptr<GElement>& element) const {
  const RegisteredLabelTypes& types = label_types();
  auto one_label = [&](LabelType type) { return !element || element->get_labels(type, true).size() == 1; };
  std::vector<MetaPropertySpec::Choice> choices{{"", "---"}, {"", ""}};
  bool taken = false;
  for (const auto& tag : tags) {
    if (!tag) continue;
    if (tag->kind == 1) {
      choices.emplace_back("", "");
      continue;
    }
    bool take = false;
    switch (tag->type) {
      case PartsListTagType_Count: take = true; break;
      case PartsListTagType_Length: take = one_label(types.length); break;
      case PartsListTagType_Area: take = one_label(types.area); break;
      default: break;
    }
    if (!take) continue;
    choices.emplace_back(tag->id, tag->get_display_name());
    taken = true;
  }
  if (!taken) return nullptr;
  auto spec = std::make_shared<MetaPropertySpec_Enum>(tag_key(), std::move(choices));
  spec->set_display_name(translate("templ:partslist:tag:tag"));
  return spec;
}

std::vector<std::shared_ptr<MetaPropertySpec>> EntityTemplate_PartsList::get_property_specs(
    const std::shared_ptr<GElement>& element) const {
  std::shared_ptr<MetaPropertySpec_Enum> tag = get_tag_spec(element);
  if (!tag) return {};
  auto description = std::make_shared<MetaPropertySpec_String>();
  description->set_id(description_key());
  description->set_display_name(translate("templ:partslist:tag:name"));
  auto count = std::make_shared<MetaPropertySpec_Integer>();
  count->set_id(count_key());
  count->set_display_name(translate("templ:partslist:tag:count"));
  count->minimum = 0;
  count->use_minimum = true;
  count->maximum = 99;
  count->use_maximum = true;
  auto comment = std::make_shared<MetaPropertySpec_String>();
  comment->set_id(comment_key());
  comment->set_display_name(translate("templ:partslist:tag:comment"));
  return {tag, description, count, comment};
}

std::shared_ptr<MetaPropertySpec> EntityTemplate_PartsList::get_property_spec(
    const std::string& key, const std::shared_ptr<GElement>& element) const {
  if (key != tag_key()) return nullptr;
  return get_tag_spec(element);
}

int EntityTemplate_PartsList::get_default_integer_value(const std::string& /*key*/,
                                                        const std::shared_ptr<GElement>& element) const {
  auto text = std::dynamic_pointer_cast<GText>(element);
  if (!text) return 1;
  const std::size_t arrows = text->get_num_arrows();
  return arrows == 0 ? 1 : static_cast<int>(arrows);
}

std::string EntityTemplate_PartsList::get_tag_label_type() const { return tag_key(); }

std::vector<std::shared_ptr<TableSpec>> EntityTemplate_PartsList::get_table_specs() {
  return std::vector<std::shared_ptr<TableSpec>>(table_specs.begin(), table_specs.end());
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_PartsList::get_table_specs_const() const {
  return std::vector<std::shared_ptr<const TableSpec>>(table_specs.begin(), table_specs.end());
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_PartsList::get_table_specs_for(int /*purpose*/) const {
  return get_table_specs_const();
}

nlohmann::json EntityTemplate_PartsList::to_json() const {
  return template_to_json(*this, kClassName, objects_to_json(tags), objects_to_json(table_specs));
}

VNResult<void> EntityTemplate_PartsList::read_json(const nlohmann::json& json) {
  VNResult<void> base = EntityTemplate::read_json(json);
  if (base.get_error()) return base;
  const std::shared_ptr<EntityTemplate_PartsList> self = weak_from_this().lock();
  return read_template_lists(
      json,
      [&](const nlohmann::json& entry) -> VNResult<void> {
        auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
        VNResult<void> read = tag->read_json(entry);
        if (!read.get_error()) tags.push_back(std::move(tag));
        return read;
      },
      [&] { table_specs.clear(); },
      [&](const nlohmann::json& entry) -> VNResult<void> {
        auto spec = std::make_shared<TableSpec_PartsList>(self);
        VNResult<void> read = spec->from_json(entry);
        if (!read.get_error()) table_specs.push_back(std::move(spec));
        return read;
      });
}

void EntityTemplate_PartsList::add_tag(std::shared_ptr<EntityTemplate_PartsList_Tag> tag) {
  tags.push_back(std::move(tag));
}

void EntityTemplate_PartsList::add_table_spec(std::shared_ptr<TableSpec_PartsList> spec) {
  table_specs.push_back(std::move(spec));
}

void EntityTemplate_PartsList::add_table_spec(const std::shared_ptr<TableSpec>& spec) {
  if (auto parts = TableSpec_PartsList::cast(spec)) table_specs.push_back(std::move(parts));
}

void EntityTemplate_PartsList::add_default_table_spec() {
  auto spec = std::make_shared<TableSpec_PartsList>(weak_from_this().lock());
  spec->name = translate("templ:partslist:tablespec:default");
  table_specs.push_back(std::move(spec));
}

std::vector<std::shared_ptr<TableSpec_PartsList>> EntityTemplate_PartsList::get_parts_list_table_specs() const {
  return table_specs;
}

std::shared_ptr<EntityTemplate_PartsList_Tag> EntityTemplate_PartsList::find_tag(const std::string& tag_id) const {
  for (const auto& tag : tags)
    if (tag && tag->id == tag_id) return tag;
  return nullptr;
}

std::string EntityTemplate_PartsList::get_element_description(const std::shared_ptr<GElement>& element) const {
  if (!element) return std::string();
  const MetaProperty description = element->get_property(description_key());
  if (description.has_value() && !description.get_string_or("").empty()) return description.get_string_or("");
  const MetaProperty tag = element->get_property(tag_key());
  if (!tag.has_value()) return std::string();
  const std::shared_ptr<EntityTemplate_PartsList_Tag> found = find_tag(tag.get_text_or(""));
  return found ? found->get_display_name() : std::string();
}

std::string EntityTemplate_PartsList::get_element_comment(const std::shared_ptr<GElement>& element) const {
  if (!element) return std::string();
  const MetaProperty comment = element->get_property(comment_key());
  if (comment.has_value()) return comment.get_string_or("");
  if (auto text = std::dynamic_pointer_cast<GText>(element)) return text->get_text();
  return std::string();
}

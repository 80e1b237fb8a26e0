#include "library/templates/EntityTemplate_AreaSum.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_Integer.h"
#include "editcore/element/MetaPropertySpec_String.h"
#include "editcore/units/LabelType.h"
#include "library/templates/TemplateJson.h"

namespace {

struct AreaSumPresetTag {
  const char* name_id;
  float factor;
};

const std::vector<AreaSumPresetTag>& area_sum_preset_tags(int preset) {
  static const std::vector<AreaSumPresetTag> wall = {
      {"templ:areasum:wallarea:wall", 1},     {"templ:areasum:wallarea:ceiling", 1},
      {"templ:areasum:custom-add", 1},        {"templ:areasum:wallarea:window", -1},
      {"templ:areasum:wallarea:door", -1},    {"templ:areasum:custom-minus", -1}};
  static const std::vector<AreaSumPresetTag> floor = {
      {"templ:areasum:floorarea:living-room", 1}, {"templ:areasum:floorarea:bed-room", 1},
      {"templ:areasum:floorarea:kitchen", 1},     {"templ:areasum:floorarea:bath-room", 1},
      {"templ:areasum:floorarea:generic-room", 1}, {"templ:areasum:floorarea:balcony", 0.5f},
      {"templ:areasum:custom-add", 1},            {"templ:areasum:custom-minus", -1}};
  return preset == EntityTemplate_AreaSum::wall_area ? wall : floor;
}

}  // namespace

EntityTemplate_AreaSum::EntityTemplate_AreaSum() {
  set_id(random_alphanumeric_string(12));
  set_name(translate("templ:template-name:unnamed"));
}

std::shared_ptr<EntityTemplate_AreaSum> EntityTemplate_AreaSum::cast(const std::shared_ptr<EntityTemplate>& tmpl) {
  return std::dynamic_pointer_cast<EntityTemplate_AreaSum>(tmpl);
}

std::string EntityTemplate_AreaSum::preset_display_name(int preset) {
  if (preset == wall_area) return translate("templ:areasum:preset:wallarea:display-name");
  if (preset == floor_area) return translate("templ:areasum:preset:floorarea:display-name");
  return "undef";
}

bool EntityTemplate_AreaSum::equals(const EntityTemplate& other) const {
  const auto* o = dynamic_cast<const EntityTemplate_AreaSum*>(&other);
  if (!o || typeid(*o) != typeid(*this)) return false;
  if (!EntityTemplate::equals(other)) return false;
  if (tags.size() != o->tags.size()) return false;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const auto& a = tags[i];
    const auto& b = o->tags[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    // A NaN factor never equals, as the comparison says.
    if (a->id != b->id || a->kind != b->kind || !(a->factor == b->factor) || a->name != b->name ||
        a->name_id != b->name_id)
      return false;
  }
  if (!table_spec || !o->table_spec) return !table_spec && !o->table_spec;
  return table_spec->same_content(*o->table_spec);
}

std::string EntityTemplate_AreaSum::get_class_display_name() const {
  return translate("templ:areasum:class-display-name");
}

std::shared_ptr<EntityTemplate> EntityTemplate_AreaSum::clone() const {
  // Deep: the template editors change clones while the exports read the stored template.
  auto copy = std::make_shared<EntityTemplate_AreaSum>();
  copy->set_id(get_id());
  copy->set_name(get_name());
  for (const auto& tag : tags) copy->tags.push_back(tag ? std::make_shared<EntityTemplate_AreaSum_Tag>(*tag) : nullptr);
  if (table_spec) copy->table_spec = table_spec->copy_for(copy);
  return copy;
}

std::vector<std::shared_ptr<MetaPropertySpec>> EntityTemplate_AreaSum::get_property_specs(
    const std::shared_ptr<GElement>& element) const {
  if (!has_one_area_label(element)) return {};
  std::vector<MetaPropertySpec::Choice> choices{{"", "---"}, {"", ""}};
  for (const auto& tag : tags)
    if (tag) choices.emplace_back(tag->id, tag->get_display_name());
  auto tag_spec = std::make_shared<MetaPropertySpec_Enum>(get_tag_key(), std::move(choices));
  tag_spec->set_display_name(translate("templ:areasum:tag:property-name"));
  auto description = std::make_shared<MetaPropertySpec_String>();
  description->set_id(get_description_key());
  description->set_display_name(translate("templ:areasum:table-column-header:description"));
  auto count = std::make_shared<MetaPropertySpec_Integer>();
  count->set_id(get_count_key());
  count->set_display_name(translate("templ:areasum:table-column-header:count"));
  count->minimum = 0;
  count->use_minimum = true;
  count->maximum = 99;
  count->use_maximum = true;
  return {tag_spec, description, count};
}

int EntityTemplate_AreaSum::get_default_integer_value(const std::string& /*key*/,
                                                      const std::shared_ptr<GElement>& /*element*/) const {
  return 1;
}

std::vector<std::shared_ptr<TableSpec>> EntityTemplate_AreaSum::get_table_specs() {
  if (!table_spec) return {};
  return {table_spec};
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_AreaSum::get_table_specs_const() const {
  if (!table_spec) return {};
  return {table_spec};
}

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate_AreaSum::get_table_specs_for(int /*purpose*/) const {
  return get_table_specs_const();
}

nlohmann::json EntityTemplate_AreaSum::to_json() const {
  nlohmann::json spec_list = nlohmann::json::array();
  if (table_spec) spec_list.push_back(table_spec->to_json());
  return template_to_json(*this, kClassName, objects_to_json(tags), std::move(spec_list));
}

VNResult<void> EntityTemplate_AreaSum::read_json(const nlohmann::json& json) {
  VNResult<void> base = EntityTemplate::read_json(json);
  if (base.get_error()) return base;
  bool first = true;
  return read_template_lists(
      json,
      [&](const nlohmann::json& entry) -> VNResult<void> {
        auto tag = std::make_shared<EntityTemplate_AreaSum_Tag>();
        VNResult<void> read = tag->read_json(entry);
        if (!read.get_error()) tags.push_back(std::move(tag));
        return read;
      },
      [&] { table_spec.reset(); },
      [&](const nlohmann::json& entry) -> VNResult<void> {
        // The kind has one table: the entries after the first are left unread.
        if (!first) return VNResult<void>();
        first = false;
        auto spec = std::make_shared<TableSpec_AreaSum>(weak_from_this().lock());
        VNResult<void> read = spec->from_json(entry);
        if (!read.get_error()) table_spec = std::move(spec);
        return read;
      });
}

void EntityTemplate_AreaSum::set_preset(int preset) {
  if (preset != wall_area && preset != floor_area) return;
  for (const AreaSumPresetTag& entry : area_sum_preset_tags(preset)) {
    auto tag = std::make_shared<EntityTemplate_AreaSum_Tag>();
    tag->kind = 1;
    tag->name_id = entry.name_id;
    tag->factor = entry.factor;
    tags.push_back(std::move(tag));
  }
  auto spec = std::make_shared<TableSpec_AreaSum>(weak_from_this().lock());
  spec->add_default_columns();
  table_spec = std::move(spec);
  set_name(translate(preset == wall_area ? "templ:areasum:wallarea:new-template-name"
                                         : "templ:areasum:floorarea:new-template-name"));
}

bool EntityTemplate_AreaSum::has_one_area_label(const std::shared_ptr<GElement>& element) {
  return element && element->get_labels(label_types().area, true).size() == 1;
}

void EntityTemplate_AreaSum::add_tag(std::shared_ptr<EntityTemplate_AreaSum_Tag> tag) { tags.push_back(std::move(tag)); }

std::shared_ptr<EntityTemplate_AreaSum_Tag> EntityTemplate_AreaSum::find_tag(const std::string& tag_id) const {
  for (const auto& tag : tags)
    if (tag && tag->id == tag_id) return tag;
  return nullptr;
}

std::shared_ptr<EntityTemplate_AreaSum_Tag> EntityTemplate_AreaSum::find_element_tag(
    const std::shared_ptr<GElement>& element) const {
  if (!element) return nullptr;
  const MetaProperty property = element->get_property(get_tag_key());
  if (!property.has_value()) return nullptr;
  return find_tag(property.get_text_or(""));
}

int EntityTemplate_AreaSum::get_tag_sign(const std::shared_ptr<GElement>& element) const {
  const std::shared_ptr<EntityTemplate_AreaSum_Tag> tag = find_element_tag(element);
  if (!tag) return 0;
  return tag->factor > 0 ? 1 : -1;
}

int EntityTemplate_AreaSum::get_element_count(const std::shared_ptr<GElement>& element) const {
  if (!element) return 0;
  const MetaProperty count = element->get_property(get_count_key());
  if (count.has_value()) return count.get_integer_or(0);
  return find_element_tag(element) ? 1 : 0;
}

std::string EntityTemplate_AreaSum::get_element_description(const std::shared_ptr<GElement>& element) const {
  const std::shared_ptr<EntityTemplate_AreaSum_Tag> tag = find_element_tag(element);
  if (!tag) return std::string();
  const MetaProperty description = element->get_property(get_description_key());
  if (description.has_value()) return description.get_string_or("");
  return tag->get_display_name();
}

#include "library/templates/TableSpec_PartsList.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/ReadEnumMember.h"
#include "library/templates/TableSpecJson.h"

namespace {

// The boolean settings with their JSON keys and defaults.
struct PartsListFlag {
  const char* key;
  bool TableSpec_PartsList::*field;
  bool fallback;
};

const PartsListFlag kPartsListFlags[] = {
    {"show_tag_name_column", &TableSpec_PartsList::show_tag_name_column, true},
    {"show_comment_column", &TableSpec_PartsList::show_comment_column, false},
    {"show_quantity_column", &TableSpec_PartsList::show_quantity_column, false},
    {"show_footer_row", &TableSpec_PartsList::show_footer_row, true},
    {"combine_counters_into_one_row", &TableSpec_PartsList::combine_counters_into_one_row, false},
    {"use_custom_column_titles", &TableSpec_PartsList::use_custom_column_titles, false},
    {"show_image_name_row", &TableSpec_PartsList::show_image_name_row, true},
    {"reset_item_numbering_for_each_image", &TableSpec_PartsList::reset_item_numbering_for_each_image, false},
};

}  // namespace

TableSpec_PartsList::TableSpec_PartsList(const std::shared_ptr<EntityTemplate_PartsList>& owner_template)
    : name(translate("templ:partslist:tablespec:new")), owner(owner_template) {
  set_id("PartsList:" + random_alphanumeric_string(8));
}

std::shared_ptr<TableSpec_PartsList> TableSpec_PartsList::cast(const std::shared_ptr<TableSpec>& spec) {
  return std::dynamic_pointer_cast<TableSpec_PartsList>(spec);
}

std::vector<int32_t> TableSpec_PartsList::column_items_choices() { return enum_names::parts_list_item_rows_order(); }

std::string TableSpec_PartsList::column_items_choice_name(int32_t value) {
  if (value == used_tags) return translate("prefs:template:partslist:tablespec:column-items:used-tags");
  if (value == all_tags) return translate("prefs:template:partslist:tablespec:column-items:all-tags");
  return std::string();
}

std::vector<int32_t> TableSpec_PartsList::item_numbering_choices() {
  return enum_names::parts_list_item_numbering_order();
}

std::string TableSpec_PartsList::item_numbering_name(int32_t value) {
  const auto& captions = enum_names::parts_list_item_numbering_captions();
  auto found = captions.find(value);
  return found == captions.end() ? std::string() : translate(found->second);
}

std::string TableSpec_PartsList::get_name() const { return name; }

std::shared_ptr<TableSpec> TableSpec_PartsList::clone() const { return std::make_shared<TableSpec_PartsList>(*this); }

std::shared_ptr<TableSpec_PartsList> TableSpec_PartsList::copy_for(
    const std::shared_ptr<EntityTemplate_PartsList>& new_owner) const {
  auto copy = std::make_shared<TableSpec_PartsList>(*this);
  copy->owner = new_owner;
  return copy;
}

bool TableSpec_PartsList::has_columns() const { return true; }

nlohmann::json TableSpec_PartsList::to_json() const {
  nlohmann::json json = TableSpec::to_json();
  json["class"] = "partslist";
  json["name"] = name;
  if (column_items != used_tags) json["type"] = enum_to_string(enum_names::parts_list_item_rows(), column_items);
  if (item_numbering != 3)
    json["item_number_type"] = enum_to_string(enum_names::parts_list_item_numbering(), item_numbering);
  for (const PartsListFlag& flag : kPartsListFlags)
    if (this->*flag.field != flag.fallback) json[flag.key] = this->*flag.field;
  return json;
}

VNResult<void> TableSpec_PartsList::from_json(const nlohmann::json& json) {
  VNResult<void> base = TableSpec::from_json(json);
  if (base.get_error()) return base;
  if (!json.is_object()) return VNResult<void>();
  std::string read_name;
  VNResult<void> named = read_table_spec_string(json, "name", read_name);
  if (named.get_error()) return named;
  for (const PartsListFlag& flag : kPartsListFlags) {
    auto found = json.find(flag.key);
    if (found != json.end() && !found->is_boolean())
      return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>(std::string("'") + flag.key + "' is not a boolean"));
  }
  name = std::move(read_name);
  column_items = read_enum_member_value(json, "type", enum_names::parts_list_item_rows(), used_tags);
  item_numbering = read_enum_member_value(json, "item_number_type", enum_names::parts_list_item_numbering(), 3);
  for (const PartsListFlag& flag : kPartsListFlags) {
    auto found = json.find(flag.key);
    this->*flag.field = found == json.end() ? flag.fallback : found->get<bool>();
  }
  return VNResult<void>();
}

bool TableSpec_PartsList::same_content(const TableSpec_PartsList& other) const {
  if (get_id() != other.get_id() || name != other.name || column_items != other.column_items ||
      item_numbering != other.item_numbering)
    return false;
  for (const PartsListFlag& flag : kPartsListFlags)
    if (this->*flag.field != other.*flag.field) return false;
  return true;
}

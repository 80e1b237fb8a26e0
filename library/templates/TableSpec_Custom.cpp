#include "library/templates/TableSpec_Custom.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "library/templates/JsonListEntries.h"
#include "library/templates/TableSpecJson.h"
#include "library/templates/TemplateJson.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"

TableSpec_Custom::TableSpec_Custom(const std::shared_ptr<EntityTemplate_Custom>& owner)
    : name(translate("templ:custom:new-tablespec-name")), owner_template(owner) {
  set_id("Custom:" + random_alphanumeric_string(8));
}

TableSpec_Custom::TableSpec_Custom(const TableSpec_Custom& other, const std::shared_ptr<EntityTemplate_Custom>& owner)
    : TableSpec(other), name(other.get_name()), owner_template(owner) {
  for (const auto& column : other.columns)
    columns.push_back(column ? std::make_shared<TableSpec_Custom_Column>(*column) : nullptr);
}

std::string TableSpec_Custom::get_name() const { return name; }

std::shared_ptr<TableSpec> TableSpec_Custom::clone() const { return std::make_shared<TableSpec_Custom>(*this); }

bool TableSpec_Custom::has_columns() const { return !columns.empty(); }

nlohmann::json TableSpec_Custom::to_json() const {
  nlohmann::json json = TableSpec::to_json();
  json["class"] = "custom";
  json["name"] = get_name();
  json["columns"] = objects_to_json(columns);
  return json;
}

VNResult<void> TableSpec_Custom::from_json(const nlohmann::json& json) {
  if (!json.is_object()) return VNResult<void>();
  VNResult<void> base = TableSpec::from_json(json);
  if (base.get_error()) return base;
  VNResult<void> read_name = read_table_spec_string(json, "name", name);
  if (read_name.get_error()) return read_name;
  if (name.empty()) return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("no name"));
  auto found_columns = json.find("columns");
  if (found_columns == json.end())
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("no columns entry"));
  std::vector<std::shared_ptr<TableSpec_Custom_Column>> read;
  for (const nlohmann::json* entry : json_list_entries(*found_columns)) {
    if (!entry->is_object()) continue;
    auto column = std::make_shared<TableSpec_Custom_Column>();
    VNResult<void> done = column->read_json(*entry);
    if (done.get_error()) return done;
    read.push_back(std::move(column));
  }
  columns.insert(columns.end(), read.begin(), read.end());
  return VNResult<void>();
}

int TableSpec_Custom::add_column(std::shared_ptr<TableSpec_Custom_Column> column) {
  columns.push_back(std::move(column));
  return static_cast<int>(columns.size()) - 1;
}

std::string TableSpec_Custom::get_summary_text() const {
  const std::shared_ptr<EntityTemplate_Custom> owner = owner_template.lock();
  std::string text;
  for (const auto& column : columns) {
    if (!column) continue;
    if (!text.empty()) text += ", ";
    text += column->get_header_text(owner);
  }
  return text;
}

bool TableSpec_Custom::same_content(const TableSpec_Custom& other) const {
  if (get_name() != other.get_name() || columns.size() != other.columns.size()) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& a = columns[i];
    const auto& b = other.columns[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!a->same_content(*b)) return false;
  }
  return true;
}

const std::vector<std::pair<std::string, std::string>>& TableSpec_Custom::image_variables() {
  static const std::vector<std::pair<std::string, std::string>> variables = {
      {"$image_name", "templ:custom:column-content:image-name"},
      {"$image_notes", "templ:custom:column-content:image-notes"},
      {"$image_number", "templ:custom:column-content:image-number"},
      {"$image_capture_date", "templ:custom:column-content:image-capture-date"},
      {"$image_gps_latitude", "templ:custom:column-content:image-gps-latitude"},
      {"$image_gps_longitude", "templ:custom:column-content:image-gps-longitude"},
      {"$image_map_link", "templ:custom:column-content:image-map-link"},
  };
  return variables;
}

std::vector<TableSpec_Custom_ContentChoice> TableSpec_Custom::column_content_choices(
    const std::shared_ptr<EntityTemplate_Custom>& owner) {
  std::vector<TableSpec_Custom_ContentChoice> choices;
  choices.push_back({"", translate("templ:custom:column-content:empty"), false, false, nullptr});
  if (owner) {
    for (const auto& tag : owner->tags) {
      if (!tag) continue;
      const bool counter = tag->filter_element == CustomTagFilter::counter;
      const bool measured = !counter && tag->filter_element != CustomTagFilter::text;
      choices.push_back({tag->id, tag->name, measured, counter, tag});
    }
  }
  for (const auto& variable : image_variables())
    choices.push_back({variable.first, translate(variable.second), false, false, nullptr});
  return choices;
}

std::vector<std::pair<CustomColumnContentType, LabelType>> TableSpec_Custom::content_type_choices() {
  const RegisteredLabelTypes& t = label_types();
  using C = CustomColumnContentType;
  return {{C::label_type, t.length},   {C::label_type, t.width},     {C::label_type, t.height},
          {C::width_height, kLabelTypeAny}, {C::label_type, t.edge}, {C::label_type, t.perimeter},
          {C::label_type, t.diameter}, {C::label_type, t.radius},    {C::label_type, t.area},
          {C::label_type, t.angle},    {C::text, kLabelTypeAny},     {C::counter, kLabelTypeAny}};
}

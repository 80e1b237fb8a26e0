#include "library/templates/TableSpec_AreaSum.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TableSpecJson.h"
#include "library/templates/TemplateJson.h"

namespace {

// The message id suffixes of the column types, in type order.
const char* const kAreaSumTypeSuffix[] = {"item",       "description",     "count",
                                          "width-height", "measured-area", "factor",
                                          "calculated-area", "plus-minus-area", "image-area-sum"};

bool area_sum_type_known(int32_t type) { return type >= 0 && type <= 8; }

}  // namespace

TableSpec_AreaSum::TableSpec_AreaSum(const std::shared_ptr<EntityTemplate_AreaSum>& creating)
    : creating_template(creating) {
  set_id("areasum:" + random_alphanumeric_string(8));
}

std::shared_ptr<TableSpec_AreaSum> TableSpec_AreaSum::cast(const std::shared_ptr<TableSpec>& spec) {
  return std::dynamic_pointer_cast<TableSpec_AreaSum>(spec);
}

std::string TableSpec_AreaSum::column_type_name(int32_t type) {
  if (!area_sum_type_known(type)) return std::string();
  return translate(std::string("templ:areasum:") + kAreaSumTypeSuffix[type]);
}

std::string TableSpec_AreaSum::column_type_description(int32_t type) {
  if (!area_sum_type_known(type)) return std::string();
  return translate(std::string("templ:areasum:table-column-description:") + kAreaSumTypeSuffix[type]);
}

std::string TableSpec_AreaSum::get_name() const {
  return name.empty() ? translate("templ:areasum:tablespec:default-name") : name;
}

std::shared_ptr<TableSpec> TableSpec_AreaSum::clone() const { return std::make_shared<TableSpec_AreaSum>(*this); }

std::shared_ptr<TableSpec_AreaSum> TableSpec_AreaSum::copy_for(
    const std::shared_ptr<EntityTemplate_AreaSum>& creating) const {
  auto copy = std::make_shared<TableSpec_AreaSum>(*this);
  copy->creating_template = creating;
  for (auto& column : copy->columns)
    if (column) column = std::make_shared<TableSpec_AreaSum_Column>(*column);
  return copy;
}

bool TableSpec_AreaSum::has_columns() const { return !columns.empty(); }

nlohmann::json TableSpec_AreaSum::to_json() const {
  nlohmann::json json = TableSpec::to_json();
  json["class"] = "areasum";
  if (!name.empty()) json["name"] = name;
  json["columns"] = objects_to_json(columns);
  return json;
}

VNResult<void> TableSpec_AreaSum::from_json(const nlohmann::json& json) {
  if (!json.is_object()) return VNResult<void>();
  VNResult<void> base = TableSpec::from_json(json);
  if (base.get_error()) return base;
  VNResult<void> read_name = read_table_spec_string(json, "name", name);
  if (read_name.get_error()) return read_name;
  auto found_columns = json.find("columns");
  if (found_columns == json.end())
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("no columns array"));
  if (found_columns->is_null()) return VNResult<void>();
  if (!found_columns->is_array())
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("'columns' is not an array"));
  for (const nlohmann::json& entry : *found_columns) {
    auto column = std::make_shared<TableSpec_AreaSum_Column>();
    VNResult<void> read = column->read_json(entry);
    if (read.get_error()) return read;
    columns.push_back(std::move(column));
  }
  return VNResult<void>();
}

int TableSpec_AreaSum::add_column(std::shared_ptr<TableSpec_AreaSum_Column> column) {
  columns.push_back(std::move(column));
  return static_cast<int>(columns.size()) - 1;
}

void TableSpec_AreaSum::add_default_columns() {
  columns.clear();
  using C = TableSpec_AreaSum_Column;
  for (int32_t type : {C::item, C::description, C::count, C::width_height, C::plus_minus_area, C::image_area_sum}) {
    auto column = std::make_shared<C>();
    column->set_type(type);
    columns.push_back(std::move(column));
  }
}

bool TableSpec_AreaSum::same_content(const TableSpec_AreaSum& other) const {
  if (get_id() != other.get_id() || name != other.name || columns.size() != other.columns.size()) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& a = columns[i];
    const auto& b = other.columns[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (a->type != b->type || a->has_custom_header != b->has_custom_header) return false;
    if (a->has_custom_header && a->header != b->header) return false;
  }
  return true;
}

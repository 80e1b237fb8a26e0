#include "library/templates/TableSpec_AreaSum_Column.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"

TableSpec_AreaSum_Column::TableSpec_AreaSum_Column() : header(default_header(calculated_area)) {}

std::string TableSpec_AreaSum_Column::default_header(int32_t type) {
  switch (type) {
    case item: return translate("templ:areasum:table-column-header:item");
    case description: return translate("templ:areasum:table-column-header:description");
    case count: return translate("templ:areasum:table-column-header:count");
    case width_height:
      return translate("templ:areasum:table-column-header:width") + ";" +
             translate("templ:areasum:table-column-header:height");
    case measured_area:
    case calculated_area: return translate("templ:areasum:table-column-header:area");
    case factor: return translate("templ:areasum:table-column-header:factor");
    case plus_minus_area:
      return translate("templ:areasum:table-column-header:area") + ";" +
             translate("templ:areasum:table-column-header:deduction");
    case image_area_sum: return translate("templ:areasum:table-column-header:sumarea");
    default: return std::string();
  }
}

void TableSpec_AreaSum_Column::set_type(int32_t new_type) {
  type = new_type;
  has_custom_header = false;
  header = default_header(new_type);
}

void TableSpec_AreaSum_Column::set_type_keep_header(int32_t new_type) {
  type = new_type;
  has_custom_header = false;
}

nlohmann::json TableSpec_AreaSum_Column::to_json() const {
  nlohmann::json json{{"type", enum_to_string(enum_names::area_sum_column_type(), type)}};
  if (has_custom_header) json["header"] = header;
  return json;
}

VNResult<void> TableSpec_AreaSum_Column::read_json(const nlohmann::json& json) {
  auto unknown = [] { return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("unknown column type")); };
  if (!json.is_object()) return unknown();
  auto found_type = json.find("type");
  if (found_type == json.end() || !found_type->is_string()) return unknown();
  const int32_t read_type =
      enum_from_string(enum_names::area_sum_column_type(), found_type->get_ref<const std::string&>(), int32_t{-1});
  if (read_type < 0) return unknown();
  auto found_header = json.find("header");
  if (found_header != json.end() && !found_header->is_string())
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("column 'header' is not a string"));
  set_type(read_type);
  if (found_header != json.end()) {
    has_custom_header = true;
    header = found_header->get<std::string>();
  }
  return VNResult<void>();
}

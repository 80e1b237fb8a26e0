#include "library/templates/TableSpec_Custom_Column.h"

#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Library.h"
#include "base/json/JsonParser.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/ReadEnumMember.h"
#include "library/templates/TableSpec_Custom.h"

namespace {

const std::map<CustomColumnContentType, const char*>& content_type_messages() {
  static const std::map<CustomColumnContentType, const char*> messages = {
      {CustomColumnContentType::width_height, "templ:custom:column-type:width-height"},
      {CustomColumnContentType::text, "templ:custom:column-type:text"},
      {CustomColumnContentType::counter, "templ:custom:column-type:counter"},
  };
  return messages;
}

VNErrorPtr column_member_error(const std::string& key, const char* what) {
  return std::make_shared<VNError_TableSpec_ParseError>("column '" + key + "' is not " + what);
}

// Reads an optional string member; false (with error set) for another type.
bool read_column_text(const nlohmann::json& json, const char* key, std::string& out, VNErrorPtr& error) {
  auto found = json.find(key);
  if (found == json.end()) return true;
  if (!found->is_string()) {
    error = column_member_error(key, "a string");
    return false;
  }
  out = found->get<std::string>();
  return true;
}


}  // namespace

std::string TableSpec_Custom_Column::content_type_name(CustomColumnContentType type, LabelType measure) {
  if (type == CustomColumnContentType::label_type) return label_type_display_name(measure);
  auto it = content_type_messages().find(type);
  return it == content_type_messages().end() ? std::string("unknown") : translate(it->second);
}

std::string TableSpec_Custom_Column::get_content_display_name(const std::shared_ptr<EntityTemplate_Custom>& owner) const {
  if (expr.empty()) return translate("templ:custom:column-content:empty");
  for (const auto& variable : TableSpec_Custom::image_variables())
    if (variable.first == expr) return translate(variable.second);
  if (!owner) return "undefined";
  auto tag = owner->find_tag(expr);
  return tag ? tag->name : std::string("undefined");
}

std::string TableSpec_Custom_Column::get_header_text(const std::shared_ptr<EntityTemplate_Custom>& owner) const {
  return title.empty() ? get_content_display_name(owner) : title;
}

nlohmann::json TableSpec_Custom_Column::to_json() const {
  nlohmann::json json{{"content-type", enum_to_string(enum_names::custom_table_content_type(), content_type)},
                      {"expr", expr},
                      {"title", title}};
  if (conflict_resolution != TableOperation::none)
    json["conflict-resolution"] = enum_to_string(enum_names::footer_operation(), conflict_resolution);
  if (footer_operation != TableOperation::none)
    json["footer-operation"] = enum_to_string(enum_names::footer_operation(), footer_operation);
  if (content_type == CustomColumnContentType::label_type && measure != kLabelTypeAny)
    json["measure"] = label_type_to_string(measure);
  if (num_columns != 1) json["num-columns"] = num_columns;
  // A column's own format would otherwise be lost on the next save.
  if (has_dimension_format) json["dimformat"] = dimension_format.writeJson();
  return json;
}

VNResult<void> TableSpec_Custom_Column::read_json(const nlohmann::json& json) {
  VNErrorPtr error;
  if (!read_column_text(json, "title", title, error) || !read_column_text(json, "expr", expr, error))
    return error;
  std::string measure_name;
  bool has_measure = json.contains("measure");
  if (!read_column_text(json, "measure", measure_name, error)) return error;
  conflict_resolution =
      read_enum_member(json, "conflict-resolution", enum_names::footer_operation(), TableOperation::none);
  footer_operation = read_enum_member(json, "footer-operation", enum_names::footer_operation(), TableOperation::none);
  content_type = read_enum_member(json, "content-type", enum_names::custom_table_content_type(),
                                  CustomColumnContentType::label_type);
  // "any" is no registered kind but names the whole mask. Only label-type
  // columns store a measure: the others read as they are written back.
  measure = !has_measure || measure_name == "any" || content_type != CustomColumnContentType::label_type
                ? kLabelTypeAny
                : label_type_from_string(measure_name);
  auto found_count = json.find("num-columns");
  if (found_count != json.end()) {
    const bool fits = found_count->is_number_integer() &&
                      (found_count->is_number_unsigned()
                           ? found_count->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                           : found_count->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                 found_count->get<int64_t>() <= std::numeric_limits<int32_t>::max());
    if (!fits) return column_member_error("num-columns", "a 32-bit integer");
    num_columns = static_cast<int32_t>(found_count->get<int64_t>());
  }
  auto found_format = json.find("dimformat");
  if (found_format != json.end()) {
    has_dimension_format = true;
    dimension_format = DimensionFormat();
    // An unreadable format still loads the layout, with the default format
    // (members of the wrong type keep their defaults).
    if (found_format->is_object()) {
      JsonParser parser(*found_format, "[root]");
      dimension_format.readJson(parser);
    }
  }
  return VNResult<void>();
}

bool TableSpec_Custom_Column::same_content(const TableSpec_Custom_Column& o) const {
  return title == o.title && expr == o.expr && content_type == o.content_type && measure == o.measure &&
         use_column_format == o.use_column_format && second_option == o.second_option &&
         conflict_resolution == o.conflict_resolution && num_columns == o.num_columns &&
         footer_operation == o.footer_operation;
}

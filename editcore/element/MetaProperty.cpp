/*
 * Keeps one tag value as a kind plus a separate field for each form of value. A setter changes the
 * kind and writes one field; comparison, writing and reading then switch on the kind, so a
 * leftover in another field has no effect there. The getters check only that a value is present,
 * not its kind, so a caller picks the getter that fits get_type(). In JSON the kind travels as
 * "class", and the reader needs it before it can tell how to read "value".
 */
#include "editcore/element/MetaProperty.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Library.h"
#include "base/enums/NameTable.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

// The format version the displayed value of a property is read with.
constexpr int32_t kDimDisplayReadVersion = 4;
// The version that first stores "float" and "dimdisplay" values.
constexpr int32_t kTypedValueVersion = 4;

// The unit counts only in the Decimal style; in the other styles equal class, style and text are
// enough. Even then the metric prefix is compared only when the unit takes one, so a leftover
// prefix on a unit without prefixes does not make two values differ.
bool same_displayed_value(const DisplayedValue& a, const DisplayedValue& b) {
  if (a.unit_class != b.unit_class || a.string_format != b.string_format || a.text != b.text) return false;
  if (a.string_format != DisplayedValueStyle::Decimal) return true;
  if (a.unit.base_unit != b.unit.base_unit) return false;
  return !a.unit.takes_metric_prefix() || a.unit.metric_prefix == b.unit.metric_prefix;
}

}  // namespace

void MetaProperty::set_string(const std::string& text) {
  type_ = MetaPropertyType::String;
  text_ = text;
}

void MetaProperty::set_enum(const std::string& value_id) {
  type_ = MetaPropertyType::Enum;
  text_ = value_id;
}

void MetaProperty::set_integer(int32_t value) {
  type_ = MetaPropertyType::Int;
  integer_ = value;
}

void MetaProperty::set_bool(bool value) {
  type_ = MetaPropertyType::Bool;
  integer_ = value ? 1 : 0;
}

void MetaProperty::set_double(double value) {
  type_ = MetaPropertyType::Float;
  real_ = value;
}

void MetaProperty::set_dimdisplay(const DisplayedValue& value) {
  type_ = MetaPropertyType::DimDisplay;
  displayed_ = value;
}

// An empty enumeration id stands for "nothing chosen": after set_enum("") the getters return their
// default. An empty text of kind String is a real value, and get_string_or returns "" for it.
bool MetaProperty::has_value() const {
  if (type_ == MetaPropertyType::None) return false;
  return !(type_ == MetaPropertyType::Enum && text_.empty());
}

std::string MetaProperty::get_string_or(const std::string& def) const { return has_value() ? text_ : def; }

int32_t MetaProperty::get_integer_or(int32_t def) const { return has_value() ? integer_ : def; }

// Any nonzero integer counts as true, since a flag shares integer_ with whole numbers.
bool MetaProperty::get_bool_or(bool def) const { return has_value() ? integer_ != 0 : def; }

double MetaProperty::get_double_or(double def) const { return has_value() ? real_ : def; }

DisplayedValue MetaProperty::get_dimdisplay_or(const DisplayedValue& def) const {
  return has_value() ? displayed_ : def;
}

bool MetaProperty::operator==(const MetaProperty& o) const {
  if (id_ != o.id_ || type_ != o.type_) return false;
  // Only the field of the shared kind is compared. A property that went through set_string("a")
  // and then set_integer(5) equals one with the same id that only had set_integer(5).
  switch (type_) {
    case MetaPropertyType::None:
      return true;
    case MetaPropertyType::String:
    case MetaPropertyType::Enum:
    case MetaPropertyType::EnumOrString:
      return text_ == o.text_;
    case MetaPropertyType::Int:
    case MetaPropertyType::Bool:
      return integer_ == o.integer_;
    case MetaPropertyType::Float:
      return real_ == o.real_;
    case MetaPropertyType::DimDisplay:
      return same_displayed_value(displayed_, o.displayed_);
  }
  return false;  // a kind read from nowhere: never equal
}

nlohmann::json MetaProperty::writeJson(FileVersionInfo& version_info) const {
  nlohmann::json j = nlohmann::json::object();
  j["class"] = enum_to_string(enum_names::meta_property_type(), type_);
  j["id"] = id_;
  switch (type_) {
    case MetaPropertyType::String:
    case MetaPropertyType::Enum:
      j["value"] = text_;
      break;
    case MetaPropertyType::Int:
    // Flags go out as the numbers 1 and 0, not as JSON true and false; readJson reads them back as
    // integers.
    case MetaPropertyType::Bool:
      j["value"] = integer_;
      break;
    case MetaPropertyType::Float:
      j["value"] = real_;
      version_info.set_required_version(kTypedValueVersion);
      break;
    case MetaPropertyType::DimDisplay:
      j["value"] = displayed_.writeJson();
      version_info.set_required_version(kTypedValueVersion);
      break;
    // These kinds carry no value, so the object has just "class" and "id"; readJson records an
    // error for both.
    case MetaPropertyType::None:
    case MetaPropertyType::EnumOrString:
      break;
  }
  return j;
}

void MetaProperty::readJson(JsonParser& parser) {
  // The kind has to be read first, as the switch below chooses the type expected under "value" by
  // it.
  parser.read_enum(type_, "class", true, std::optional<MetaPropertyType>(), enum_names::meta_property_type());
  parser.read(id_, "id", true, std::optional<std::string>());
  switch (type_) {
    case MetaPropertyType::None:
    case MetaPropertyType::EnumOrString:
      // Both names can stand in the table of kinds, yet neither is a kind a stored value may have,
      // so they are reported like an unknown name.
      parser.add_error(JsonParser::kind_invalid_enum, "class");
      break;
    case MetaPropertyType::String:
    case MetaPropertyType::Enum:
      parser.read(text_, "value", true, std::optional<std::string>());
      break;
    case MetaPropertyType::Int:
    case MetaPropertyType::Bool:
      parser.read(integer_, "value", true, std::optional<int32_t>());
      break;
    case MetaPropertyType::Float:
      parser.read(real_, "value", true, std::optional<double>());
      break;
    case MetaPropertyType::DimDisplay:
      // The scope lasts until the end of this statement, so the displayed value reads its members
      // relative to "value" and the parser then stands on the property again.
      if (auto scope = parser.enter("value")) displayed_.readJson(parser, kDimDisplayReadVersion);
      break;
  }
}

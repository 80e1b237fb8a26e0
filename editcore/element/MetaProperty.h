#pragma once
// One typed tag value of an element: a key and a value of one of a few
// kinds. Only the value field of the current kind has a meaning; setting
// another kind leaves the other fields as they were.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/units/DisplayedValue.h"

class FileVersionInfo;
class JsonParser;

// The kinds of value; stored by the names of base's meta_property_type table.
enum class MetaPropertyType : int32_t {
  None = 0,
  String = 1,
  Enum = 2,
  EnumOrString = 3,  // a kind of tag definition; never held by a property
  Int = 4,
  Bool = 5,
  Float = 6,
  DimDisplay = 7,
};

class MetaProperty {
 public:
  MetaProperty() = default;

  // The property key.
  const std::string& get_id() const { return id_; }
  void set_id(const std::string& id) { id_ = id; }
  // The kind of the value.
  MetaPropertyType get_type() const { return type_; }

  // Each setter sets the kind and the value field of that kind.
  void set_string(const std::string& text);
  // The id of an enumeration value.
  void set_enum(const std::string& value_id);
  void set_integer(int32_t value);
  // Stored as the integer 1 or 0.
  void set_bool(bool value);
  void set_double(double value);
  void set_dimdisplay(const DisplayedValue& value);

  // False for kind "none" and for an "enum" with an empty text.
  bool has_value() const;
  // Each getter returns def when the property has no value.
  std::string get_string_or(const std::string& def) const;
  std::string get_text_or(const std::string& def) const { return get_string_or(def); }
  int32_t get_integer_or(int32_t def) const;
  bool get_bool_or(bool def) const;
  double get_double_or(double def) const;
  DisplayedValue get_dimdisplay_or(const DisplayedValue& def) const;

  // Equal ids, equal kinds and equal values of that kind (a NaN real is
  // never equal; an imperial displayed value is compared without its unit).
  bool operator==(const MetaProperty& o) const;
  bool operator!=(const MetaProperty& o) const { return !(*this == o); }

  // {"class", "id", "value"}; "float" and "dimdisplay" values make the file
  // require version 4.
  nlohmann::json writeJson(FileVersionInfo& version_info) const;
  // Reads the object the parser stands on; every problem is recorded in the
  // parser and the fields that could be read are kept.
  void readJson(JsonParser& parser);

 private:
  std::string id_;
  MetaPropertyType type_ = MetaPropertyType::None;
  std::string text_;
  int32_t integer_ = 0;
  double real_ = 0;
  DisplayedValue displayed_;
};

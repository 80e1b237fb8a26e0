/*
 * Keeps a number and its displayed text in step, with value_is_master_ deciding which side is
 * derived from the other. Setting either side derives the other before the listeners are told, so
 * they find both updated. A cached range of values that show the same text lets a drag skip
 * formatting; other changes empty it, since it holds only for the present text and format. Reading
 * JSON restores the master side and derives the other again, while a text that cannot be read as
 * an object is turned away before anything changes.
 */
#include "editcore/units/Dimension.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"

Dimension::Dimension(UnitClass c, const DimensionFormat& f) : unit_class_(c), format_(f) {
  value_.unit_class = c;
  // The text side follows the value from the start: a reader derives it
  // again, so one written before any change must read back the same.
  displayed_.set_from_value(value_, format_);
}

Dimension::Dimension(const Dimension& o)
    : unit_class_(o.unit_class_),
      value_(o.value_),
      displayed_(o.displayed_),
      value_is_master_(o.value_is_master_),
      format_(o.format_) {}

Dimension& Dimension::operator=(const Dimension& o) {
  // The listeners stay: they listen to this Dimension, not to the one copied.
  unit_class_ = o.unit_class_;
  value_ = o.value_;
  displayed_ = o.displayed_;
  value_is_master_ = o.value_is_master_;
  format_ = o.format_;
  same_text_ = {};
  return *this;
}

void Dimension::set_value(const DimensionValue& v) {
  same_text_ = {};
  unit_class_ = v.unit_class;
  // Going from undefined to undefined keeps the text as it stands; the class and the master side
  // are still set.
  if (!DimensionValue::both_undefined(v, value_)) {
    value_ = v;
    displayed_.set_from_value(value_, format_);
  }
  value_is_master_ = true;
  notify();
}

bool Dimension::set_value_if_shown_changes(const DimensionValue& v) {
  const bool same_kind = value_is_master_ && unit_class_ == v.unit_class && value_.unit_class == v.unit_class &&
                         value_.undefined == v.undefined && value_.illegal == v.illegal;
  if (!same_kind || DimensionValue::both_undefined(v, value_)) {
    set_value(v);
    return true;
  }
  // A drag moves most values by less than their last digit: within the
  // range known to show the text shown now, nothing needs formatting.
  if (same_text_.contains(v.value)) {
    value_ = v;
    return false;
  }
  // Formatted into a copy, because the old text is needed for the comparison.
  DisplayedValue shown = displayed_;
  shown.set_from_value(v, format_);
  const bool same = shown.unit_class == displayed_.unit_class && shown.string_format == displayed_.string_format &&
                    shown.text == displayed_.text && shown.unit == displayed_.unit;
  value_ = v;
  displayed_ = std::move(shown);
  // Stored even when the text changed, so the next small move can take the short path above.
  same_text_ = DisplayedValue::same_text_range(v, format_);
  if (same) return false;
  notify();
  return true;
}

void Dimension::set_displayed_value(const DisplayedValue& d) {
  same_text_ = {};
  displayed_ = d;
  value_is_master_ = false;
  unit_class_ = d.unit_class;
  value_ = displayed_.to_value();
  notify();
}

void Dimension::set_format(const DimensionFormat& f) {
  same_text_ = {};
  format_ = f;
  // Typed text is left untouched by a new format while it is the master.
  if (value_is_master_) displayed_.set_from_value(value_, format_);
  notify();
}

void Dimension::set_format_from_value(const DimensionFormat& f) {
  same_text_ = {};
  format_ = f;
  if (value_is_master_) {
    displayed_.set_from_value(value_, format_);
    notify();
    return;
  }
  // set_value turns the text master into a value master and notifies, hence the early return above
  // against a second notification.
  set_value(value_);
}

void Dimension::set_unit_class(UnitClass c) {
  same_text_ = {};
  unit_class_ = c;
  notify();
}

nlohmann::json Dimension::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["value-is-master"] = value_is_master_;
  // With a text master the number is left out, since readJson works it out from the text.
  if (value_is_master_) j["value"] = value_.writeJson();
  j["displayed-value"] = displayed_.writeJson();
  j["format"] = format_.writeJson();
  return j;
}

void Dimension::readJson(JsonParser& parser, CoreVersion version) {
  same_text_ = {};
  value_is_master_ = false;
  if (!parser.read_bool(value_is_master_, "value-is-master")) {
    value_is_master_ = false;
    parser.read_bool(value_is_master_, "valueIsMaster", true);
  }
  if (auto scope = parser.enter_optional("value")) value_.readJson(parser, version);
  const char* displayed_key =
      version == kOlderFormatVersion && parser.has_member("userInput") ? "userInput" : "displayed-value";
  if (auto scope = parser.enter_optional(displayed_key)) displayed_.readJson(parser, version);
  if (auto scope = parser.enter_optional("format"))
    format_.readJson(parser);
  else
    format_.reset_to_defaults();
  // The format must have been read by now, because the text is formatted with it.
  if (value_is_master_) {
    displayed_.set_from_value(value_, format_);
    unit_class_ = value_.unit_class;
  } else {
    value_ = displayed_.to_value();
    unit_class_ = displayed_.unit_class;
  }
  notify();
}

std::string Dimension::to_json_string() const { return writeJson().dump(); }

VNErrorPtr Dimension::from_json_string(const std::string& text) {
  JsonParser parser(text);
  // A text that does not parse, or is no object, leaves the Dimension as it was.
  if (parser.depth() == 0) return parser.get_error();
  if (!parser.current_node().is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return parser.get_error();
  }
  // From here on a faulty member no longer leaves the Dimension untouched; readJson still derives
  // the other side and notifies.
  readJson(parser, current_file_format_version());
  return parser.get_error();
}

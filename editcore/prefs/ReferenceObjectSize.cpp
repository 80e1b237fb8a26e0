/*
 * Builds, names, formats and stores one object size. The id decides the rest: from
 * kFirstUserObjectSizeId up an entry carries its own name and starts at one metre square, while
 * below it the built-in table gives the size and the name is worked out on demand. New user ids
 * come from one process-wide counter, which can be set from outside.
 */
#include "editcore/prefs/ReferenceObjectSize.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/units/DimensionFormat.h"

namespace {

// Used on the GUI thread only; atomic so that a stray reader elsewhere is no race.
std::atomic<int32_t> g_next_user_object_id{kFirstUserObjectSizeId};

struct BuiltIn {
  int32_t id;
  const char* width;
  const char* height;
  int32_t base_unit;
  int8_t prefix;
};

// Sizes are decimal text in base_unit scaled by prefix: 29.7 by 42.0 with -2 is A3 in centimetres,
// 85.60 by 53.98 with -3 a credit card in millimetres.
const BuiltIn kBuiltIns[] = {
    {3, "29.7", "42.0", BaseUnit::Meter, -2},  {4, "21.0", "29.7", BaseUnit::Meter, -2},
    {5, "14.8", "21.0", BaseUnit::Meter, -2},  {10, "8.5", "11", BaseUnit::Inch, 0},
    {11, "8.5", "14", BaseUnit::Inch, 0},      {30, "85.60", "53.98", BaseUnit::Meter, -3},
};

DisplayedValue length_text(const char* text, const Unit& unit) {
  DisplayedValue v;
  v.unit_class = UnitClass::Length;
  (void)v.set_decimal_text(text, unit);
  return v;
}

std::string formatted(const DisplayedValue& v, char separator) {
  DimensionFormat format;
  format.DecimalSeparatorCharacter = std::string(1, separator);
  return v.to_string(format);
}

}  // namespace

ReferenceObjectSize::ReferenceObjectSize(int32_t object_id) : id(object_id) {
  width.unit_class = UnitClass::Length;
  height.unit_class = UnitClass::Length;
  if (id >= kFirstUserObjectSizeId) {
    width = length_text("1", Unit(BaseUnit::Meter, 0));
    height = length_text("1", Unit(BaseUnit::Meter, 0));
    return;
  }
  for (const BuiltIn& b : kBuiltIns) {
    if (b.id != id) continue;
    width = length_text(b.width, Unit(b.base_unit, b.prefix));
    height = length_text(b.height, Unit(b.base_unit, b.prefix));
  }
}

// Post-increment on the atomic hands out the old value in one step, so two calls in a row get
// different ids: 1000, then 1001.
ReferenceObjectSize ReferenceObjectSize::make_user_entry() { return ReferenceObjectSize(g_next_user_object_id++); }

int32_t ReferenceObjectSize::get_next_user_object_id() { return g_next_user_object_id; }

void ReferenceObjectSize::set_next_user_object_id(int32_t next) { g_next_user_object_id = next; }

std::string ReferenceObjectSize::get_display_name() const {
  if (id >= kFirstUserObjectSizeId) return name;
  switch (id) {
    case 3:
      return "A3";
    case 4:
      return "A4";
    case 5:
      return "A5";
    case 10:
      return translate("editor:rectref:standard-size:letter");
    case 11:
      return translate("editor:rectref:standard-size:legal");
    case 30:
      return translate("editor:rectref:standard-size:credit-card");
    default:
      // Reached for ids below 1000 that have no built-in entry, such as the default id 0.
      crash_log_message("warn ReferenceObject", "unknown object with id " + std::to_string(id));
      return "undefined";
  }
}

std::string ReferenceObjectSize::format_width(char separator) const { return formatted(width, separator); }

std::string ReferenceObjectSize::format_height(char separator) const { return formatted(height, separator); }

nlohmann::json ReferenceObjectSize::write_json() const {
  nlohmann::json j = {{"id", id}, {"width", width.writeJson()}, {"height", height.writeJson()}};
  if (id >= kFirstUserObjectSizeId) j["name"] = name;
  return j;
}

void ReferenceObjectSize::read_json(JsonParser& parser) {
  // The id does not refill the sizes: an object with id 4 and no width keeps the width it had
  // before the call. The id read here also decides whether the name is shown later.
  parser.read(id, "id", true, std::optional<int32_t>());
  if (JsonParserScopePtr scope = parser.enter("width")) width.readJson(parser, current_file_format_version());
  if (JsonParserScopePtr scope = parser.enter("height")) height.readJson(parser, current_file_format_version());
  parser.read(name, "name");
}

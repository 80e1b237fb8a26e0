/*
 * Converts a DateTime to and from an object of six integers; the fields minute and second are
 * stored under the plural names "minutes" and "seconds" in both directions.
 */
#include "editcore/document/TimestampObject.h"

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/json/JsonParser.h"

nlohmann::json TimestampObject::to_json(const DateTime& d) {
  return nlohmann::json{{"year", d.year},  {"month", d.month},     {"day", d.day},
                        {"hour", d.hour}, {"minutes", d.minute}, {"seconds", d.second}};
}

bool TimestampObject::from_json(JsonParser& parser, DateTime& d) {
  bool ok = true;
  // Every member is read so that every missing one is recorded.
  ok = parser.read_int(d.year, "year", true) && ok;
  // The read stands left of && because ok first would skip it after a failure.
  ok = parser.read_int(d.month, "month", true) && ok;
  ok = parser.read_int(d.day, "day", true) && ok;
  ok = parser.read_int(d.hour, "hour", true) && ok;
  ok = parser.read_int(d.minute, "minutes", true) && ok;
  ok = parser.read_int(d.second, "seconds", true) && ok;
  return ok;
}

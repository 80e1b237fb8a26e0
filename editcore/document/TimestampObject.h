#pragma once
// The timestamp object of stored files: "year", "month", "day", "hour",
// "minutes", "seconds", each a signed integer, the local time described.

#include <nlohmann/json_fwd.hpp>

class DateTime;
class JsonParser;

class TimestampObject {
 public:
  // The object with all six members.
  static nlohmann::json to_json(const DateTime& d);
  // Reads the six members (each required) of the object the parser stands on
  // into d; false when one could not be read (recorded in the parser).
  static bool from_json(JsonParser& parser, DateTime& d);
};

#pragma once
// One standard object size that a rectangle reference can take: built-in
// entries have ids below 1000, the user's own entries ids from 1000 up.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/units/DisplayedValue.h"

class JsonParser;

// The first id of the user's own entries.
constexpr int32_t kFirstUserObjectSizeId = 1000;

class ReferenceObjectSize {
 public:
  // The entry of id: the built-in values for 3, 4, 5 (A3, A4, A5), 10, 11
  // (letter, legal) and 30 (credit card); "1" by "1" metres for user ids;
  // empty texts for other ids.
  explicit ReferenceObjectSize(int32_t id = 0);

  // A new user entry with the next user id; the counter goes up by one.
  static ReferenceObjectSize make_user_entry();
  // The id the next user entry gets (1000 at start, set again by every list read).
  static int32_t get_next_user_object_id();
  static void set_next_user_object_id(int32_t id);

  // The shown name: the user's name for user ids, "A3" to "A5", the
  // translated names of letter, legal and credit card, else "undefined"
  // (reported to the crash log).
  std::string get_display_name() const;
  // The width or height as display text with separator as the decimal point.
  std::string format_width(char separator) const;
  std::string format_height(char separator) const;
  void set_width(const DisplayedValue& v) { width = v; }
  void set_height(const DisplayedValue& v) { height = v; }

  // {"id", "name" (user ids only), "width", "height"}.
  nlohmann::json write_json() const;
  // Reads the fields present in the object the parser stands on; problems are recorded there.
  void read_json(JsonParser& parser);

  bool operator==(const ReferenceObjectSize& o) const {
    return id == o.id && name == o.name && width == o.width && height == o.height;
  }

  int32_t id = 0;
  std::string name;  // used for user ids only
  DisplayedValue width;
  DisplayedValue height;
};

#include "library/script/ScriptObject_Date.h"

#include "base/core/TextLookup.h"

DateTime ScriptObject_Date::get_date_time() {
  if (!has_value_) {
    value_.set_to_now();
    has_value_ = true;
  }
  return value_;
}

std::string ScriptObject_Date::get_text() {
  const DateTime d = get_date_time();
  return std::to_string(d.day) + ". " + lookup_text("month-names-short-" + std::to_string(d.month)) + " " +
         std::to_string(d.year);
}

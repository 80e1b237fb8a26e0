#pragma once
// A date and time as a script value. Made without a date it stands for
// "now": the local time is taken at its first use and kept from then on, so
// every reference to it within one script shows the same second. Its
// members ({now.yyyy}, {now.time}, ...) come with the rest of the script
// language; until then every member is Undefined.

#include "base/core/DateTime.h"
#include "library/script/ScriptObject.h"

class ScriptObject_Date : public ScriptObject {
 public:
  // "now", read at first use.
  ScriptObject_Date() = default;
  // That date and time.
  explicit ScriptObject_Date(const DateTime& value) : value_(value), has_value_(true) {}

  // The held date; "now" takes the local time at its first call.
  DateTime get_date_time();
  // Day, ". ", the translated short month name, a blank, the year: "5. Mar 2021".
  std::string get_text() override;

  // Whether the date is held already (false for "now" before its first use).
  bool has_value() const { return has_value_; }

 private:
  DateTime value_;
  bool has_value_ = false;
};

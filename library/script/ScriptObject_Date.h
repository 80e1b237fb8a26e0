#pragma once
// A date and time as a script value: {now.yyyy}-{now.mm}-{now.dd},
// {image.capture_date.time}. Made without a date it stands for "now": the
// local time is read at its first use and kept from then on, so every
// reference to it within one formatter shows the same second. Always made
// with make_shared: its text is a script evaluated with itself as the root.

#include <functional>
#include <memory>
#include <string>

#include "base/core/DateTime.h"
#include "library/script/ScriptObject.h"

class ScriptObject_Date : public ScriptObject, public std::enable_shared_from_this<ScriptObject> {
 public:
  // Reads the current local time.
  using Clock = std::function<DateTime()>;

  // "now", read at first use.
  ScriptObject_Date() = default;
  // That date and time.
  explicit ScriptObject_Date(const DateTime& value) : value_(value), has_value_(true) {}

  // The held date; "now" reads the clock at its first call.
  DateTime get_date_time();
  // "yyyy", "yy", "m", "mm", "M", "MM", "d", "dd", "h", "hh", "h12", "min",
  // "sec", "time" and "hhmm" (exact, case-sensitive names); every other
  // name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // "{d}. {M} {yyyy}" over this value, such as "5. Mar 2021"; "[DATE]" should that fail.
  std::string get_text() override;

  // Whether the date is held already (false for "now" before its first use).
  bool has_value() const { return has_value_; }

  // Replaces the clock "now" reads (empty: the local clock); for tests.
  static void set_clock(Clock clock);

 private:
  DateTime value_;
  bool has_value_ = false;
};

// The translation of "month-names-short-" + month in decimal ("Mar" for 3).
std::string month_name_short(int month);
// The translation of "month-names-long-" + month in decimal ("March" for 3).
std::string month_name_long(int month);

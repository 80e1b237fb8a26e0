#include "library/script/ScriptObject_Date.h"

#include <mutex>

#include <fmt/core.h>

#include "base/core/TextLookup.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/script/StringScriptFormatter.h"

namespace {

std::mutex& date_clock_mutex() {
  static std::mutex mutex;
  return mutex;
}

ScriptObject_Date::Clock& date_clock() {
  static ScriptObject_Date::Clock clock;
  return clock;
}

DateTime read_date_clock() {
  ScriptObject_Date::Clock clock;
  {
    std::lock_guard<std::mutex> lock(date_clock_mutex());
    clock = date_clock();
  }
  if (clock) return clock();
  DateTime now;
  now.set_to_now();
  return now;
}

// One "0" in front of values 9 or less.
std::string padded_date_part(int value) { return (value <= 9 ? "0" : "") + std::to_string(value); }

std::shared_ptr<ScriptObject> date_text(std::string text) {
  return std::make_shared<ScriptObject_String>(std::move(text));
}

}  // namespace

void ScriptObject_Date::set_clock(Clock clock) {
  std::lock_guard<std::mutex> lock(date_clock_mutex());
  date_clock() = std::move(clock);
}

DateTime ScriptObject_Date::get_date_time() {
  if (!has_value_) {
    value_ = read_date_clock();
    has_value_ = true;
  }
  return value_;
}

std::shared_ptr<ScriptObject> ScriptObject_Date::get_member(const std::string& name) {
  const DateTime d = get_date_time();
  if (name == "yyyy") return date_text(std::to_string(d.year));
  if (name == "yy") {
    std::string text = std::to_string(d.year % 100);
    if (text.size() == 1) text.insert(0, "0");
    return date_text(text);
  }
  if (name == "m") return std::make_shared<ScriptObject_Int>(d.month);
  if (name == "mm") return date_text(padded_date_part(d.month));
  if (name == "M") return date_text(month_name_short(d.month));
  if (name == "MM") return date_text(month_name_long(d.month));
  if (name == "d") return std::make_shared<ScriptObject_Int>(d.day);
  if (name == "dd") return date_text(padded_date_part(d.day));
  if (name == "h") return std::make_shared<ScriptObject_Int>(d.hour);
  if (name == "hh") return date_text(padded_date_part(d.hour));
  if (name == "h12") {
    const int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    return date_text(std::to_string(hour12) + (d.hour < 12 ? "am" : "pm"));
  }
  if (name == "min") return date_text(padded_date_part(d.minute));
  if (name == "sec") return date_text(padded_date_part(d.second));
  if (name == "time") return date_text(fmt::format("{:02d}:{:02d}:{:02d}", d.hour, d.minute, d.second));
  if (name == "hhmm") return date_text(fmt::format("{:02d}:{:02d}", d.hour, d.minute));
  return make_undefined_script_object();
}

std::string ScriptObject_Date::get_text() {
  std::shared_ptr<ScriptObject> self = weak_from_this().lock();
  // A value not owned by a shared pointer is still formatted, through a
  // pointer that owns nothing; the formatter does not outlive this call.
  if (!self) self = std::shared_ptr<ScriptObject>(std::shared_ptr<ScriptObject>(), this);
  return StringScriptFormatter(self).format_or_default("{d}. {M} {yyyy}", "[DATE]");
}

std::string month_name_short(int month) { return lookup_text("month-names-short-" + std::to_string(month)); }

std::string month_name_long(int month) { return lookup_text("month-names-long-" + std::to_string(month)); }

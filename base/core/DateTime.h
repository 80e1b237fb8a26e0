#pragma once
// A calendar date and time of day as six plain integers, with no time zone of
// its own: local time when read from the local clock, UTC from the UTC clock.

#include <cstdint>
#include <optional>
#include <string>

class DateTime {
 public:
  // 2017-01-01 00:00:00.
  DateTime() = default;
  // That date at 00:00:00.
  DateTime(int day, int month, int year) : year(year), month(month), day(day) {}

  // Sets day, month (1-12) and full year.
  void set_date(int day, int month, int year);
  // Sets hour (0-23), minute and second.
  void set_time(int hour, int minute, int second);
  // All six fields from the local clock now.
  void set_to_now();
  // All six fields from the UTC clock now.
  void set_to_now_utc();

  // The local time of a time stamp (seconds since the Unix epoch).
  static DateTime from_time_t(int64_t stamp);
  // Reads "YYYY-MM-DDTHH:MM:SS" (anything after the seconds is ignored). A text
  // that does not match is reported as a soft warning and gives the fields
  // read so far over year 1900, month 1, day 0, 00:00:00.
  static DateTime from_iso_string(const std::string& text);
  // The same reading; empty, without a report, when the text does not match.
  static std::optional<DateTime> parse_iso_string(const std::string& text);
  // "YYYY-MM-DDTHH:MM:SSZ"; the value is expected to hold UTC.
  static std::string to_iso_utc_string(const DateTime& d);

  // Sort key in seconds from 2000-01-01 00:00:00, counting every month as 31 days.
  static int64_t get_comparable_seconds(const DateTime& d);
  // Key of a minus key of b, in seconds (31-day months).
  static int64_t seconds_between(const DateTime& a, const DateTime& b);

  // A copy at 23:59:59.
  static DateTime end_of_day(const DateTime& d);
  // A copy n (>= 0) months later; the day is kept even past the month's end.
  static DateTime add_months(const DateTime& d, int n);
  // A copy n (>= 0) calendar days later.
  static DateTime add_days(const DateTime& d, int n);
  // A copy later by the given amounts (each >= 0), carrying into days.
  static DateTime add_time(const DateTime& d, int hours, int minutes, int seconds);

  // Days in a month (1-12) of a Gregorian year.
  static int days_in_month(int month, int year);

  friend bool operator<(const DateTime& a, const DateTime& b);
  friend bool operator<=(const DateTime& a, const DateTime& b);
  friend bool operator==(const DateTime& a, const DateTime& b);
  friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }

  int year = 2017;
  int month = 1;   // 1 = January
  int day = 1;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;
  int second = 0;
};

// "05-Mar-2024": two-digit day, English month abbreviation ("???" when out of range), year.
std::string format_date(const DateTime& d);
// format_date, a blank, the hour without padding, ':', the two-digit minute: "05-Mar-2024 9:07".
std::string format_date_time(const DateTime& d);

// Seconds since the Unix epoch, now.
int64_t now_seconds();
// The same as now_seconds.
int64_t current_time();
// The same as now_seconds.
int64_t unix_time_now();

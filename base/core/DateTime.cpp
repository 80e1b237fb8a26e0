/*
 * Converts between struct tm, ISO text, time stamps and the six plain fields, and does calendar
 * arithmetic on those fields. Clock readings, time stamps and parsed text pass through from_tm,
 * which settles the different year and month bases. The add functions work on a copy and assume
 * amounts of zero or more; add_time hands its day carry to add_days. Nothing here converts between
 * time zones or checks that the fields form a real date.
 */
#include "base/core/DateTime.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <tuple>

#include "base/core/CrashLog.h"

namespace {

// A tm counts years from 1900 and months from 0, so an all-zero tm becomes year 1900, month 1, day
// 0.
DateTime from_tm(const std::tm& t) {
  DateTime d;
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  return d;
}

// Largest unit first, so that comparing the tuples orders values by time. The tuple holds
// references into d and must not outlive it.
auto fields(const DateTime& d) { return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second); }

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Parses into t (all zero to begin with); true when the whole format matched.
bool parse_iso(const std::string& text, std::tm& t) {
  t = std::tm{};
  // The stream reports a text that ends early only as end of input, not as a
  // mismatch; a trailing byte that no field accepts turns it into one.
  std::istringstream in(text + '\x01');
  // The classic locale keeps the result independent of the process's global locale.
  in.imbue(std::locale::classic());
  in >> std::get_time(&t, "%Y-%m-%dT%H:%M:%S");
  return !in.fail();
}

}  // namespace

void DateTime::set_date(int d, int m, int y) {
  day = d;
  month = m;
  year = y;
}

void DateTime::set_time(int h, int m, int s) {
  hour = h;
  minute = m;
  second = s;
}

void DateTime::set_to_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  *this = from_tm(t);
}

void DateTime::set_to_now_utc() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  *this = from_tm(t);
}

DateTime DateTime::from_time_t(int64_t stamp) {
  const std::time_t s = static_cast<std::time_t>(stamp);
  std::tm t{};
  // The conversion fails when the year does not fit a tm; clearing t then gives the fixed value
  // 1900, month 1, day 0.
  if (!localtime_r(&s, &t)) t = std::tm{};
  return from_tm(t);
}

std::optional<DateTime> DateTime::parse_iso_string(const std::string& text) {
  std::tm t{};
  if (!parse_iso(text, t)) return std::nullopt;
  return from_tm(t);
}

DateTime DateTime::from_iso_string(const std::string& text) {
  std::tm t{};
  if (!parse_iso(text, t)) {
    // Not a date: callers would otherwise go on with a made-up one unnoticed.
    soft_warn(false, "DateTime::from_iso_string does not match", text);
  }
  return from_tm(t);
}

std::string DateTime::to_iso_utc_string(const DateTime& d) {
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  t.tm_isdst = -1;
  // Twenty characters for a four-digit year plus the terminator. A longer result makes strftime
  // return 0, and the string is then empty.
  char buffer[21];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%FT%TZ", &t);
  return std::string(buffer, n);
}

// Months of 31 slots keep the key increasing with the date, but differences across a month's end
// are not real durations: 28 February to 1 March gives 4 days, 345600 seconds. The 64-bit year
// term widens the whole calculation.
int64_t DateTime::get_comparable_seconds(const DateTime& d) {
  return (((((12 * (int64_t{d.year} - 2000) + d.month - 1) * 31 + d.day - 1) * 24 + d.hour) * 60 + d.minute) *
              60 +
          d.second);
}

int64_t DateTime::seconds_between(const DateTime& a, const DateTime& b) {
  return get_comparable_seconds(a) - get_comparable_seconds(b);
}

bool operator<(const DateTime& a, const DateTime& b) { return fields(a) < fields(b); }
bool operator<=(const DateTime& a, const DateTime& b) { return fields(a) <= fields(b); }
bool operator==(const DateTime& a, const DateTime& b) { return fields(a) == fields(b); }

DateTime DateTime::end_of_day(const DateTime& d) {
  DateTime r = d;
  r.set_time(23, 59, 59);
  return r;
}

DateTime DateTime::add_months(const DateTime& d, int n) {
  DateTime r = d;
  // Counts months from 0 so that division yields the year carry: November plus 3 is 10 + 3 = 13,
  // one year on and month 2.
  const int m = d.month - 1 + n;
  r.year += m / 12;
  r.month = m % 12 + 1;
  return r;
}

int DateTime::days_in_month(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return is_leap_year(year) ? 29 : 28;
    default:
      return 31;
  }
}

DateTime DateTime::add_days(const DateTime& d, int n) {
  DateTime r = d;
  r.day += n;
  // Takes off one month's length at a time, using the month just reached: 30 January 2024 plus 31
  // is day 61, then 30 February, then 1 March. Even n = 0 moves a day beyond the month's end into
  // the next month.
  while (r.day > days_in_month(r.month, r.year)) {
    r.day -= days_in_month(r.month, r.year);
    if (++r.month > 12) {
      r.month = 1;
      ++r.year;
    }
  }
  return r;
}

DateTime DateTime::add_time(const DateTime& d, int hours, int minutes, int seconds) {
  DateTime r = d;
  // Each unit keeps its remainder and passes the quotient up: 23:59:30 plus 45 seconds gives 75,
  // so 15 seconds, minute 60, hour 24, and finally 00:00:15 on the next day.
  const int64_t s = int64_t{d.second} + seconds;
  r.second = static_cast<int>(s % 60);
  const int64_t m = int64_t{d.minute} + minutes + s / 60;
  r.minute = static_cast<int>(m % 60);
  const int64_t h = int64_t{d.hour} + hours + m / 60;
  r.hour = static_cast<int>(h % 24);
  return add_days(r, static_cast<int>(h / 24));
}

std::string format_date(const DateTime& d) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setw(2) << std::setfill('0') << d.day << '-'
      << (d.month >= 1 && d.month <= 12 ? kMonths[d.month - 1] : "???") << '-' << d.year;
  return out.str();
}

std::string format_date_time(const DateTime& d) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << format_date(d) << ' ' << d.hour << ':' << std::setw(2) << std::setfill('0') << d.minute;
  return out.str();
}

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
int64_t current_time() { return now_seconds(); }
int64_t unix_time_now() { return now_seconds(); }

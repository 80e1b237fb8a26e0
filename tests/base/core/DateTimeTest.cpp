/*
 * Tests the DateTime value type: its comparable second count, ordering, calendar arithmetic,
 * display and ISO texts, and readings of the system clock. Two ways of counting meet here. Second
 * counts treat months as 31 days long, while adding days or time follows the real calendar, so a
 * difference in seconds is not a calendar distance. Malformed ISO text is checked through a
 * recorder that counts the reports raised while it is in scope. The clock tests share a fixture
 * that fixes the time zone and restores it afterwards.
 */
#include "base/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/CrashLogRecorder.h"

namespace {

// Takes the year first, while the DateTime constructor takes the day first, so the arguments are
// swapped here. Out-of-range fields pass through, which the tests with month 13 and with 31
// February rely on.
DateTime make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  DateTime t(d, mo, y);
  t.set_time(h, mi, s);
  return t;
}

void expect_fields(const DateTime& t, int y, int mo, int d, int h, int mi, int s) {
  EXPECT_EQ(t.year, y);
  EXPECT_EQ(t.month, mo);
  EXPECT_EQ(t.day, d);
  EXPECT_EQ(t.hour, h);
  EXPECT_EQ(t.minute, mi);
  EXPECT_EQ(t.second, s);
}

// A default DateTime is midnight on 1 January 2017, not the current time. The constructor with a
// date leaves the time at midnight.
TEST(DateTimeValue, DefaultAndConstructors) {
  expect_fields(DateTime(), 2017, 1, 1, 0, 0, 0);
  expect_fields(DateTime(5, 3, 2024), 2024, 3, 5, 0, 0, 0);
  DateTime t;
  t.set_date(31, 12, 1999);
  t.set_time(23, 58, 57);
  expect_fields(t, 1999, 12, 31, 23, 58, 57);
}

// The expected key is (((year - 2000) * 12 + month - 1) * 31 + day - 1) * 86400 plus the seconds
// of the day. For 1999-12-31 23:59:59 that gives ((-1 * 12 + 11) * 31 + 30) * 86400 + 86399 = -1,
// so keys stay consecutive across the start of 2000.
struct KeyCase {
  DateTime value;
  int64_t key;
};

class ComparableSeconds : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ComparableSeconds, Key) { EXPECT_EQ(DateTime::get_comparable_seconds(GetParam().value), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Keys, ComparableSeconds,
                         ::testing::Values(KeyCase{make(2000, 1, 1), 0}, KeyCase{make(2000, 1, 2), 86400},
                                           KeyCase{make(2000, 2, 1), 2678400},
                                           KeyCase{make(1999, 12, 31, 23, 59, 59), -1},
                                           KeyCase{make(2001, 1, 1), 12LL * 31 * 86400},
                                           // far years must not overflow 32 bits
                                           KeyCase{make(4000, 1, 1), 2000LL * 12 * 31 * 86400}));

// The first argument minus the second. From 28 February to 1 March is 62 - 58 = 4 days in 31-day
// months, or 345600 seconds, although the calendar of 2000 has only 2 days between them.
TEST(DateTimeValue, SecondsBetweenCountsThirtyOneDayMonths) {
  EXPECT_EQ(DateTime::seconds_between(make(2000, 3, 1), make(2000, 2, 28)), 345600);
  EXPECT_EQ(DateTime::seconds_between(make(2000, 2, 28), make(2000, 3, 1)), -345600);
  EXPECT_EQ(DateTime::seconds_between(make(2024, 5, 5, 10, 0, 1), make(2024, 5, 5, 9, 59, 59)), 2);
}

TEST(DateTimeValue, Ordering) {
  struct Case {
    DateTime a, b;
    bool less;
  };
  // Each pair differs in a larger field one way and, in several rows, in smaller fields the other
  // way, so a comparison that looks at the fields in the wrong order fails.
  const Case cases[] = {
      {make(2024, 1, 1, 0, 0, 0), make(2024, 1, 1, 0, 0, 1), true},
      {make(2024, 1, 1, 0, 0, 1), make(2024, 1, 1, 0, 0, 0), false},
      {make(2023, 12, 31, 23, 59, 59), make(2024, 1, 1), true},
      {make(2024, 2, 1), make(2024, 1, 31, 23, 59, 59), false},
      {make(2024, 1, 1, 5), make(2024, 1, 1, 4, 59, 59), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less);
    // No pair in the table is equal, so <= must agree with < here. Equality is covered by the
    // value compared with itself below.
    EXPECT_EQ(c.a <= c.b, c.less);
    EXPECT_EQ(c.b < c.a, !c.less);
  }
  const DateTime same = make(2024, 6, 7, 8, 9, 10);
  EXPECT_FALSE(same < same);
  EXPECT_TRUE(same <= same);
}

struct DayCase {
  DateTime from;
  int days;
  DateTime to;
};

class AddDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(AddDays, Calendar) {
  const DateTime r = DateTime::add_days(GetParam().from, GetParam().days);
  EXPECT_EQ(r, GetParam().to) << format_date(r);
}

// The February rows cover the full leap year rule: 2024 and 2000 have a 29th, 2023 and 1900 do
// not. In the last row 31 days reach 1 January, 31 more reach 1 February, and the remaining 28
// reach 29 February.
INSTANTIATE_TEST_SUITE_P(Days, AddDays,
                         ::testing::Values(DayCase{make(2024, 2, 28), 1, make(2024, 2, 29)},
                                           DayCase{make(2023, 2, 28), 1, make(2023, 3, 1)},
                                           DayCase{make(1900, 2, 28), 1, make(1900, 3, 1)},
                                           DayCase{make(2000, 2, 28), 1, make(2000, 2, 29)},
                                           DayCase{make(2024, 12, 31), 1, make(2025, 1, 1)},
                                           DayCase{make(2024, 1, 31), 0, make(2024, 1, 31)},
                                           DayCase{make(2024, 4, 30), 1, make(2024, 5, 1)},
                                           DayCase{make(2024, 1, 1, 7, 8, 9), 366, make(2025, 1, 1, 7, 8, 9)},
                                           DayCase{make(2023, 12, 1), 90, make(2024, 2, 29)}));

// Only the year and month move, and the day is not clamped to the month's length: 31 January plus
// one month is the non-existent 31 February. Callers that need a real date must adjust it
// themselves.
TEST(DateTimeValue, AddMonthsKeepsDay) {
  EXPECT_EQ(DateTime::add_months(make(2024, 11, 15), 3), make(2025, 2, 15));
  EXPECT_EQ(DateTime::add_months(make(2024, 1, 31), 1), make(2024, 2, 31));
  EXPECT_EQ(DateTime::add_months(make(2024, 12, 1), 0), make(2024, 12, 1));
  EXPECT_EQ(DateTime::add_months(make(2024, 12, 1), 25), make(2027, 1, 1));
}

// Seconds carry into minutes, minutes into hours and hours into calendar days. In the fourth check
// 10:10:10 plus 125 minutes is 12:15:10, and 3661 seconds (1:01:01) more give 13:16:11.
TEST(DateTimeValue, AddTimeCarries) {
  EXPECT_EQ(DateTime::add_time(make(2024, 12, 31, 23, 59, 59), 0, 0, 1), make(2025, 1, 1, 0, 0, 0));
  EXPECT_EQ(DateTime::add_time(make(2024, 2, 28, 22, 30, 0), 1, 29, 60), make(2024, 2, 29, 0, 0, 0));
  EXPECT_EQ(DateTime::add_time(make(2024, 1, 1), 49, 0, 0), make(2024, 1, 3, 1, 0, 0));
  EXPECT_EQ(DateTime::add_time(make(2024, 1, 1, 10, 10, 10), 0, 125, 3661), make(2024, 1, 1, 13, 16, 11));
  EXPECT_EQ(DateTime::end_of_day(make(2024, 3, 5, 1, 2, 3)), make(2024, 3, 5, 23, 59, 59));
}

struct FormatCase {
  DateTime value;
  const char* date;
  const char* date_time;
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, DisplayTexts) {
  EXPECT_EQ(format_date(GetParam().value), GetParam().date);
  EXPECT_EQ(format_date_time(GetParam().value), GetParam().date_time);
}

// Hours are not padded but minutes are, and seconds are dropped, not rounded: 23:05:59 shows as
// 23:05. A month outside 1 to 12 shows as three question marks. They are escaped because two
// question marks before a hyphen would form a trigraph.
INSTANTIATE_TEST_SUITE_P(
    Texts, Formatting,
    ::testing::Values(FormatCase{make(2024, 3, 5, 9, 7, 30), "05-Mar-2024", "05-Mar-2024 9:07"},
                      FormatCase{make(2024, 12, 31, 23, 5, 59), "31-Dec-2024", "31-Dec-2024 23:05"},
                      FormatCase{make(2024, 13, 15), "15-?\?\?-2024", "15-?\?\?-2024 0:00"},
                      FormatCase{make(2024, 0, 15), "15-?\?\?-2024", "15-?\?\?-2024 0:00"},
                      FormatCase{make(987, 1, 1), "01-Jan-987", "01-Jan-987 0:00"}));

TEST(DateTimeValue, IsoTexts) {
  EXPECT_EQ(DateTime::to_iso_utc_string(make(2024, 3, 5, 9, 7, 30)), "2024-03-05T09:07:30Z");
  EXPECT_EQ(DateTime::from_iso_string("2024-03-05T09:07:30"), make(2024, 3, 5, 9, 7, 30));
  EXPECT_EQ(DateTime::from_iso_string("2024-03-05T09:07:30Z"), make(2024, 3, 5, 9, 7, 30));
  // The fraction and the offset are accepted but not applied, so the fields come out as written
  // and are not shifted to UTC.
  EXPECT_EQ(DateTime::from_iso_string("2024-03-05T09:07:30.250+02:00"), make(2024, 3, 5, 9, 7, 30));
  const DateTime round = make(1999, 12, 31, 23, 59, 58);
  EXPECT_EQ(DateTime::from_iso_string(DateTime::to_iso_utc_string(round)), round);
}

class IsoMismatch : public ::testing::TestWithParam<const char*> {};

// Parsing gives an empty optional and stays quiet, while from_iso_string adds the report. The rows
// include well-shaped text with month 13 or hour 25, so field ranges count as well as the pattern.
TEST_P(IsoMismatch, ReportedNotSilent) {
  CrashLogRecorder recorder;
  EXPECT_FALSE(DateTime::parse_iso_string(GetParam()).has_value());
  EXPECT_EQ(recorder.count(), 0u) << "parse_iso_string itself does not report";
  DateTime::from_iso_string(GetParam());
  // Fatal on purpose, because the next line indexes the first report.
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn DateTime::from_iso_string does not match");
}

INSTANTIATE_TEST_SUITE_P(Texts, IsoMismatch,
                         ::testing::Values("", "garbage", "2024-03-05", "2024-03-05 09:07:30", "2024-13-05T09:07:30",
                                           "2024-03-05T25:07:30", "05-Mar-2024"));

// The fallback has day 0, which is no calendar date. These are the values of an all-zero std::tm,
// whose years count from 1900 and whose months count from 0.
TEST(DateTimeValue, IsoMismatchFallsBackToZeroRecord) {
  CrashLogRecorder recorder;
  expect_fields(DateTime::from_iso_string("nothing"), 1900, 1, 0, 0, 0, 0);
}

class LocalClock : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable. An empty optional records that TZ was not set, which differs from being set to
    // empty text.
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    // POSIX writes the offset as what must be added to local time to get UTC, hence the minus sign
    // for a zone east of it.
    setenv("TZ", "UTC-3", 1);  // three hours east of UTC, no daylight saving
    tzset();
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    // The C library must reread TZ, or later tests in this process could keep the fixture's zone.
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalClock, TimeStampsUseLocalTime) {
  expect_fields(DateTime::from_time_t(0), 1970, 1, 1, 3, 0, 0);
  expect_fields(DateTime::from_time_t(1709629650), 2024, 3, 5, 12, 7, 30);  // 09:07:30 UTC
}

TEST_F(LocalClock, NowLocalAndUtcDiffer) {
  DateTime local, utc;
  int64_t before = 0, after = 0;
  // Equal readings before and after mean that both values were taken within the same second, so
  // they can be compared exactly.
  do {  // retry when the clock ticks over a second between the reads
    before = now_seconds();
    local.set_to_now();
    utc.set_to_now_utc();
    after = now_seconds();
  } while (before != after);
  EXPECT_EQ(DateTime::from_time_t(before), local);
  // Adding through add_time carries the date too: 22:00 UTC becomes 01:00 on the next day, as the
  // local value has it.
  const int64_t diff = DateTime::seconds_between(DateTime::add_time(utc, 3, 0, 0), local);
  EXPECT_EQ(diff, 0);
  EXPECT_EQ(current_time() - before < 5, true);
  EXPECT_EQ(unix_time_now() - before < 5, true);
}

}  // namespace

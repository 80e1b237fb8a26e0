// Dates as script values: their members, their text, and "now" read once
// from the clock.

#include "library/script/ScriptObject_Date.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/script/StringScriptFormatter.h"
#include "support/TestTranslations.h"

namespace script_object_date_test {

// Takes the day first, then month and year. Months outside 1 to 12 are passed on unchecked, which
// the edge cases below make use of.
DateTime at(int day, int month, int year, int hour, int minute, int second) {
  DateTime d(day, month, year);
  d.set_time(hour, minute, second);
  return d;
}

// Puts a fixed date under the name "now", so the placeholders can be tested without reading a
// clock.
std::string formatted(const DateTime& d, const std::string& text) {
  StringScriptFormatter formatter;
  formatter.set_member("now", std::make_shared<ScriptObject_Date>(d));
  return formatter.format_or_error_message(text);
}

class DateValues : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }
  // The clock is static and would outlast the test. The one set below also refers to a local
  // variable of its test, so it must be gone before another test reads the time.
  void TearDown() override { ScriptObject_Date::set_clock(nullptr); }
  ScopedTranslationPool pool;
};

TEST_F(DateValues, MembersOfAFixedDate) {
  const DateTime d = at(5, 3, 2021, 14, 7, 9);
  struct Case {
    const char* text;
    const char* result;
  };
  // Numbers and texts react differently to a digit count: {now.m.3} pads the integer 3 to 003, but
  // {now.dd.3} is undefined, since dd is already the text "05". Case counts as well: mm is 03 and
  // MM is March, while YYYY and H are no members.
  const Case cases[] = {
      {"{now.yyyy}", "2021"},  {"{now.yy}", "21"},       {"{now.m}", "3"},        {"{now.mm}", "03"},
      {"{now.M}", "Mar"},      {"{now.MM}", "March"},    {"{now.d}", "5"},        {"{now.dd}", "05"},
      {"{now.h}", "14"},       {"{now.hh}", "14"},       {"{now.h12}", "2pm"},    {"{now.min}", "07"},
      {"{now.sec}", "09"},     {"{now.time}", "14:07:09"}, {"{now.hhmm}", "14:07"}, {"{now}", "5. Mar 2021"},
      {"{now.d.2}", "05"},     {"{now.m.3}", "003"},     {"{now.dd.3}", "undefined"},
      {"{now.Yyyy}", "undefined"}, {"{now.MMM}", "undefined"}, {"{now.s}", "undefined"},
      {"{now.}", "undefined"}, {"{now.YYYY}", "undefined"}, {"{now.H}", "undefined"},
      {"{now.yyyy}-{now.mm}-{now.dd}", "2021-03-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted(d, c.text), c.result) << c.text;
}

// Checks the types behind the texts: only an integer value offers the members for padding, so
// turning m, d or h into a string would break scripts such as {now.d.2}.
TEST_F(DateValues, NumbersAreIntsAndTheOthersTexts) {
  auto date = std::make_shared<ScriptObject_Date>(at(5, 3, 2021, 14, 7, 9));
  for (const char* name : {"m", "d", "h"})
    EXPECT_NE(std::dynamic_pointer_cast<ScriptObject_Int>(date->get_member(name)), nullptr) << name;
  for (const char* name : {"yyyy", "yy", "mm", "M", "MM", "dd", "hh", "h12", "min", "sec", "time", "hhmm"})
    EXPECT_NE(std::dynamic_pointer_cast<ScriptObject_String>(date->get_member(name)), nullptr) << name;
}

TEST_F(DateValues, EdgesOfTheClockAndTheCalendar) {
  struct Case {
    DateTime date;
    const char* text;
    const char* result;
  };
  // On the 12-hour clock hour 0 is 12am, hour 12 is 12pm and 23 becomes 23 - 12 = 11pm. The
  // two-digit year keeps its leading zero: 2000 gives 00 and 2005 gives 05.
  const Case cases[] = {
      {at(1, 1, 2021, 0, 0, 0), "{now.h12} {now.hh} {now.h}", "12am 00 0"},
      {at(1, 1, 2021, 12, 0, 0), "{now.h12} {now.hh}", "12pm 12"},
      {at(1, 1, 2021, 23, 0, 0), "{now.h12}", "11pm"},
      {at(1, 1, 2021, 11, 59, 59), "{now.h12} {now.time} {now.hhmm}", "11am 11:59:59 11:59"},
      {at(1, 1, 2021, 1, 2, 3), "{now.h12} {now.min} {now.sec}", "1am 02 03"},
      {at(1, 1, 2000, 0, 0, 0), "{now.yy} {now.yyyy}", "00 2000"},
      {at(1, 1, 2005, 0, 0, 0), "{now.yy}", "05"},
      {at(1, 1, 1999, 0, 0, 0), "{now.yy}", "99"},
      {at(31, 12, 1999, 0, 0, 0), "{now} {now.MM}", "31. Dec 1999 December"},
      {at(10, 10, 2021, 10, 10, 10), "{now.dd} {now.mm} {now.hh} {now.min}", "10 10 10 10"},
      // A month outside 1 to 12 has no name: the identifier itself shows.
      {at(1, 0, 2021, 0, 0, 0), "{now.M} {now.MM} {now.mm}", "month-names-short-0 month-names-long-0 00"},
      {at(1, 13, 2021, 0, 0, 0), "{now.M} {now.m}", "month-names-short-13 13"},
      {at(1, 13, 2021, 0, 0, 0), "{now}", "1. month-names-short-13 2021"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted(c.date, c.text), c.result) << c.text;
}

TEST_F(DateValues, MonthNamesFollowTheLanguage) {
  // Opened on top of the fixture's pool, this one takes precedence for the two March names until
  // the test ends.
  ScopedTranslationPool german({{"month-names-short-3", "M\xC3\xA4r"}, {"month-names-long-3", "M\xC3\xA4rz"}});
  EXPECT_EQ(month_name_short(3), "M\xC3\xA4r");
  EXPECT_EQ(month_name_long(3), "M\xC3\xA4rz");
  EXPECT_EQ(std::make_shared<ScriptObject_Date>(at(5, 3, 2021, 0, 0, 0))->get_text(), "5. M\xC3\xA4r 2021");
}

// The date lives on the stack with no shared pointer owning it, where shared_from_this() would
// throw; get_text() has to manage without it.
TEST_F(DateValues, ADateNotOwnedBySharedPointerStillHasItsText) {
  ScriptObject_Date date(at(5, 3, 2021, 0, 0, 0));
  EXPECT_EQ(date.get_text(), "5. Mar 2021");
}

// A clock that moves one second at every reading.
TEST_F(DateValues, NowReadsTheClockOncePerValue) {
  int readings = 0;
  ScriptObject_Date::set_clock([&readings] {
    ++readings;
    // The first reading gives 58 + 0 = 58 seconds and the second 59, so a reading too many shows
    // up in the formatted text as well as in the counter.
    return at(5, 3, 2021, 23, 59, 58 + (readings - 1));
  });
  StringScriptFormatter formatter;
  formatter.add_now();
  auto now = std::dynamic_pointer_cast<ScriptObject_Date>(formatter.get_root()->get_member("now"));
  ASSERT_NE(now, nullptr);
  // Adding "now" and fetching it as a member must not read the clock yet; the time is taken when a
  // text first needs it.
  EXPECT_FALSE(now->has_value());
  EXPECT_EQ(readings, 0);
  // Five placeholders share one reading. If each read the clock itself, the seconds would move on
  // within the line and the parts would no longer belong to the same moment.
  EXPECT_EQ(formatter.format_or_error_message("{now.hhmm}:{now.sec} {now.sec} {now.time} {now}"),
            "23:59:58 58 23:59:58 5. Mar 2021");
  // The value is kept between calls too: the same formatter still says 58 and the counter stays at
  // 1.
  EXPECT_EQ(formatter.format_or_error_message("{now.sec}"), "58");
  EXPECT_EQ(readings, 1);

  // A new formatter's "now" reads the clock again.
  StringScriptFormatter later;
  later.add_now();
  EXPECT_EQ(later.format_or_error_message("{now.time}"), "23:59:59");
  EXPECT_EQ(readings, 2);
}

}  // namespace script_object_date_test

/*
 * Checks how log text is split, formatted and filtered on its way to the installed logger, and how
 * log files, archives and the session header are treated. The front-end functions pass each line
 * to one process-wide logger, here a recorder that keeps the calls in order. Tests that install it
 * must clear the pointer or let the recorder's destruction do so, because it lives on their stack.
 * The preferences instance and the extra header lines are process-wide as well, so the order of
 * steps in the header test matters.
 */
#include "base/logging/Logging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <time.h>

#include "base/core/AppConfig.h"
#include "base/core/BasePreferences.h"
#include "base/i18n/LanguageSpec.h"
#include "support/FsScratch.h"

namespace {

struct Call {
  std::string op;
  std::string tag;
  int category;
  std::string text;
  bool operator==(const Call& o) const { return op == o.op && tag == o.tag && category == o.category && text == o.text; }
};

// Lets GoogleTest print readable calls when a comparison of recorded calls fails.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.op << "(" << c.tag << "," << c.category << "," << c.text << ")";
}

// Overrides only the three output operations; the category switches and the removal on destruction
// come from the base class.
class Recorder : public Logging {
 public:
  void log_info(const std::string& t, int c, const std::string& x) override { calls.push_back({"info", t, c, x}); }
  void log_error(const std::string& t, int c, const std::string& x) override { calls.push_back({"error", t, c, x}); }
  void log_assert(const std::string& t, int c, const std::string& x) override { calls.push_back({"assert", t, c, x}); }
  std::vector<Call> calls;
};

struct SplitCase {
  const char* text;
  std::vector<std::string> lines;
};

class SplitLogLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLogLines, CutsAtLineFeeds) { EXPECT_EQ(split_log_lines(GetParam().text), GetParam().lines); }

// An empty line becomes ".", so it still shows up in the log. A final line feed ends the last line
// instead of starting another: "a\n" gives one line, while "a\n\n" gives "a" and ".". Carriage
// returns are kept.
INSTANTIATE_TEST_SUITE_P(Cases, SplitLogLines,
                         testing::Values(SplitCase{"a\n\nb", {"a", ".", "b"}}, SplitCase{"a\n", {"a"}},
                                         SplitCase{"", {}}, SplitCase{"a\r\nb", {"a\r", "b"}},
                                         SplitCase{"\na", {".", "a"}}, SplitCase{"a\n\n", {"a", "."}},
                                         SplitCase{"one line", {"one line"}}));

struct LineCase {
  int64_t seconds;
  int level;
  int category;
  const char* expected;
};

class FormatLogLine : public testing::TestWithParam<LineCase> {
 protected:
  // The stamps are expected in UTC, so the zone is fixed, and tzset makes the C library read the
  // changed variable.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(FormatLogLine, StampLabelsTagAndText) {
  const LineCase& c = GetParam();
  // Levels 0 to 3 print INFO, WARN, ERROR and ASSERT. Categories 1, 3 and 4 print SYNC, FILE and
  // BT in front of the tag, while 0 and 2 print no label. The year is not padded, so 2009 appears
  // as "9" and 2010 as "10"; the other fields have two digits.
  EXPECT_EQ(format_log_line(c.seconds, c.level, c.category, "SyncerCPP", "no sync required"), c.expected);
}

// 1715936587 is 2024-05-17 09:03:07 UTC; 1262304000 is 2010-01-01 00:00:00; 1230768000 is 2009-01-01.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLogLine,
    testing::Values(LineCase{1715936587, 0, 1, "24/05/17 09:03:07 INFO [SYNC][SyncerCPP] no sync required\n"},
                    LineCase{1715936587, 0, 0, "24/05/17 09:03:07 INFO [SyncerCPP] no sync required\n"},
                    LineCase{1715936587, 1, 4, "24/05/17 09:03:07 WARN [BT][SyncerCPP] no sync required\n"},
                    LineCase{1715936587, 2, 3, "24/05/17 09:03:07 ERROR [FILE][SyncerCPP] no sync required\n"},
                    LineCase{1715936587, 3, 2, "24/05/17 09:03:07 ASSERT [SyncerCPP] no sync required\n"},
                    LineCase{1715936587, 7, 1, "24/05/17 09:03:07SYNC][SyncerCPP] no sync required\n"},
                    LineCase{1262304000, 0, 0, "10/01/01 00:00:00 INFO [SyncerCPP] no sync required\n"},
                    LineCase{1230768000, 0, 0, "9/01/01 00:00:00 INFO [SyncerCPP] no sync required\n"}));

struct NameCase {
  const char* name;
  uint64_t number;
  bool is_log;
};

class LogFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(LogFileNames, NumberAndKind) {
  // The number and the kind are separate questions: "xlog.7" has the number 7 but is no log file,
  // because its name does not start with "log".
  EXPECT_EQ(log_file_number(GetParam().name), GetParam().number);
  EXPECT_EQ(is_log_file_name(GetParam().name), GetParam().is_log);
}

// The text after the dot must consist of digits throughout, so "log.12a" gives 0, and a name with
// number 0 is not a log file. The largest 64-bit value is still accepted; one more overflows and
// gives 0 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, LogFileNames,
                         testing::Values(NameCase{"log", 0, false}, NameCase{"log.txt", 0, false},
                                         NameCase{"log.0", 0, false}, NameCase{"logs-1-2.zip", 0, false},
                                         NameCase{"log.5.ZIP", 0, false}, NameCase{"log.7", 7, true},
                                         NameCase{"logbook.7", 7, true}, NameCase{"xlog.7", 7, false},
                                         NameCase{"local-sync-state.1700000000", 1700000000, false},
                                         NameCase{"log.12a", 0, false}, NameCase{"log.", 0, false},
                                         NameCase{"log.18446744073709551616", 0, false},
                                         NameCase{"log.18446744073709551615", 18446744073709551615ull, true}));

TEST(LoggingCategories, EnableOnceDisableAll) {
  Recorder r;
  EXPECT_FALSE(r.is_category_enabled(1));
  r.set_category_enabled(1, true);
  r.set_category_enabled(4, true);
  // Enabling twice must not store the category twice, or the single disable below would leave it
  // on.
  r.set_category_enabled(1, true);
  EXPECT_TRUE(r.is_category_enabled(1));
  EXPECT_TRUE(r.is_category_enabled(4));
  r.set_category_enabled(1, false);
  EXPECT_FALSE(r.is_category_enabled(1));
  EXPECT_TRUE(r.is_category_enabled(4));
  // Disabling a category that was never enabled changes nothing.
  r.set_category_enabled(3, false);
  EXPECT_FALSE(r.is_category_enabled(3));
}

TEST(LoggingFrontEnd, DropsWithoutLoggerOrCategory) {
  // Clears whatever logger is installed, so the first call really runs without one.
  set_logging(nullptr);
  log_info("t", 1, "x");  // no logger: nothing happens
  Recorder r;
  set_logging(&r);
  // The logger is installed now, but category 1 is not enabled on it, so the call never reaches
  // the recorder.
  log_info("t", 1, "x");
  EXPECT_TRUE(r.calls.empty());
  set_logging(nullptr);
}

TEST(LoggingFrontEnd, EveryLineIsOneCallOfTheMatchingOperation) {
  Recorder r;
  r.set_category_enabled(1, true);
  set_logging(&r);
  // The front end splits the text before calling the logger, so this one call is recorded three
  // times, with "." for the empty line.
  log_info("SyncerCPP", 1, "a\n\nb");
  log_error("E", 1, "e\n");
  log_assert("A", 1, "");
  log_assert("A", 1, "z");
  log_info("X", 4, "dropped");
  EXPECT_EQ(r.calls, (std::vector<Call>{{"info", "SyncerCPP", 1, "a"},
                                        {"info", "SyncerCPP", 1, "."},
                                        {"info", "SyncerCPP", 1, "b"},
                                        {"error", "E", 1, "e"},
                                        {"assert", "A", 1, "z"}}));
  // The recorder is about to leave scope, so the pointer to it is cleared first.
  set_logging(nullptr);
}

TEST(LoggingFrontEnd, DestroyedLoggerUninstallsItself) {
  {
    Recorder r;
    set_logging(&r);
    EXPECT_EQ(get_logging(), &r);
  }
  EXPECT_EQ(get_logging(), nullptr);
  // Would use a destroyed object if the front end still held the old pointer.
  log_info("t", 1, "safe");
}

// Only the active user shows up in the header being checked; the other overrides return plain
// fixed values.
class Prefs : public BasePreferences {
 public:
  int get_filename_deduplication_digits() const override { return 1; }
  std::pair<LanguageSpec, bool> get_ui_language_setting() const override { return {LanguageSpec(), false}; }
  LanguageSpec get_ui_language() const override { return LanguageSpec(); }
  void set_ui_language(const LanguageSpec&) override {}
  std::string get_company_active_user() const override { return "anna@example.com"; }
};

TEST(LogSessionHeader, VersionPlatformUserAndExtraLines) {
  const std::string head =
      "--- version: " + get_version_string() + "\n--- platform: " + get_platform_name(false) + "\n";
  // Without a preferences instance the header carries a placeholder in place of the user, so it
  // can be written before preferences exist.
  BasePreferences::set_instance(nullptr);
  std::ostringstream before;
  write_log_session_header(before);
  EXPECT_EQ(before.str(), head + "--- user: <app-prefs uninitialized>\n");

  BasePreferences::set_instance(std::make_shared<Prefs>());
  // Extra lines are kept outside any stream and appear in headers written later, in the order they
  // were added. That is why the plain header is checked first.
  add_log_header_line("first extra");
  add_log_header_line("second extra");
  std::ostringstream after;
  write_log_session_header(after);
  EXPECT_EQ(after.str(), head + "--- user: anna@example.com\n--- first extra\n--- second extra\n");
  BasePreferences::set_instance(nullptr);
}

TEST(DeleteLogArchives, OnlyArchivesGo) {
  FsScratchDir dir;
  // The extension matches in either case but the prefix does not: "logs-3-4.ZIP" is deleted and
  // "LOGS-1-2.zip" stays. "logsx.zip" stays because it lacks the dash, and "logs-1-2.zip.txt"
  // because of its ending.
  for (const char* n : {"logs-1-2.zip", "logs-3-4.ZIP", "log.5", "logsx.zip", "LOGS-1-2.zip", "logs-1-2.zip.txt"})
    fs_write_text(dir / n, "x");
  delete_log_archives(dir.path().to_string());
  EXPECT_EQ(fs_names(dir.path()), (std::vector<std::string>{"LOGS-1-2.zip", "log.5", "logs-1-2.zip.txt", "logsx.zip"}));
  delete_log_archives((dir / "missing").to_string());  // a listing error deletes nothing
}

}  // namespace

/*
 * Runs the file logger in a scratch data directory and compares the whole log file after each
 * step: where it is created, its header, how an existing file is continued and how old lines are
 * trimmed. The fixture fixes the time zone, the data directory and the clock, which makes every
 * stamp predictable. The directory must be set before open(), since the file's location depends on
 * it.
 */
#include "base/logging/Logging_Qt.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

#include <QCoreApplication>

#include "base/core/AppConfig.h"
#include "support/FsScratch.h"

namespace {

constexpr int64_t T0 = 1715936587;  // 24/05/17 09:03:07 UTC

class QtLog : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("XDG_DATA_HOME", scratch.path().to_string().c_str(), 1);
    // Only the parents are created; the "logging" directory below them is left for open() to make.
    fs_mkdir(scratch / "VindralTest");
    fs_mkdir(scratch / "VindralTest/vindral-tests");
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  Path dir() const { return scratch / "VindralTest/vindral-tests/logging"; }
  std::string file() const { return fs_read_text(dir() / "log.txt"); }
  static std::string header() {
    return "--- desktop, version: " + get_version_string() + "\n--- platform: " + get_platform_name(false) + "\n";
  }
  static std::string line(const std::string& text) { return "24/05/17 09:03:07 DEBUG [t] " + text + "\n"; }
  // Once the file reaches max lines, it is cut down to the header and the newest keep lines. The
  // header's two lines count towards max but not towards keep.
  std::unique_ptr<Logging_Qt> make(int keep, int max) {
    auto log = std::make_unique<Logging_Qt>(keep, max);
    log->set_clock([] { return T0; });
    return log;
  }

  FsScratchDir scratch;
};

TEST_F(QtLog, NewFileHasHeaderAndLabelledLines) {
  auto log = make(100, 200);
  ASSERT_TRUE(log->open().ok());
  EXPECT_EQ(log->get_path(), (dir() / "log.txt").to_string());
  log->log_info("SyncerCPP", 1, "info");
  log->log_error("SyncerCPP", 4, "error");
  log->log_assert("SyncerCPP", 0, "assert");
  // The calls with data or a file attached leave no trace: no line in the log and no extra file in
  // the directory.
  log->log_with_data(0, 1, "t", "x", {1, 2}, "blob");
  log->log_with_file(0, 1, "t", "x", "/etc/hostname", "copy");
  EXPECT_EQ(file(), header() +
                        "24/05/17 09:03:07 DEBUG [SyncerCPP] info\n"
                        "24/05/17 09:03:07 ERROR [SyncerCPP] error\n"
                        "24/05/17 09:03:07 ASSERT [SyncerCPP] assert\n");
  EXPECT_EQ(fs_names(dir()), std::vector<std::string>{"log.txt"});
  // Both the file and its directory are accessible to the owner only.
  EXPECT_EQ(fs_mode(dir() / "log.txt"), 0600u);
  EXPECT_EQ(fs_mode(dir()), 0700u);
}

TEST_F(QtLog, TrimKeepsHeaderAndNewestLines) {
  auto log = make(3, 8);
  ASSERT_TRUE(log->open().ok());
  for (int i = 1; i <= 5; ++i) log->log_info("t", 0, std::to_string(i));
  // Two header lines and five entries make 7, one short of the limit of 8.
  EXPECT_EQ(Logging_Qt::count_lines(log->get_path()), 7);
  log->log_info("t", 0, "6");  // the 8th counted line
  EXPECT_EQ(file(), header() + line("4") + line("5") + line("6"));
  log->log_info("t", 0, "7");
  log->log_info("t", 0, "8");
  EXPECT_EQ(file(), header() + line("4") + line("5") + line("6") + line("7") + line("8"));
  // The trim left 5 lines, and entries 7 and 8 made it 7, so this one reaches 8 and again only the
  // newest three entries stay.
  log->log_info("t", 0, "9");  // the count reaches 8 again
  EXPECT_EQ(file(), header() + line("7") + line("8") + line("9"));
  EXPECT_FALSE(fs_exists(dir() / "log.txt.tmp"));
}

TEST_F(QtLog, ExistingFileIsContinuedAndCounted) {
  fs_mkdir(dir());
  fs_write_text(dir() / "log.txt", "old1\nold2\nold3\nold4\nold5\n");
  auto log = make(2, 7);
  ASSERT_TRUE(log->open().ok());
  log->log_info("t", 0, "a");
  EXPECT_EQ(file(), "old1\nold2\nold3\nold4\nold5\n" + line("a"));
  // The five old lines count from the start, so "a" is the 6th and "b" the 7th. The trimmed file
  // gets a header although the old one had none.
  log->log_info("t", 0, "b");  // 7 lines
  EXPECT_EQ(file(), header() + line("a") + line("b"));
}

TEST_F(QtLog, MissingParentIsAnError) {
  setenv("XDG_DATA_HOME", (scratch / "nowhere").to_string().c_str(), 1);
  auto log = make(2, 7);
  EXPECT_FALSE(log->open().ok());
  // Logging after a failed open must be harmless: the line is lost and no directory appears.
  log->log_info("t", 0, "lost");
  EXPECT_FALSE(fs_exists(scratch / "nowhere"));
}

struct CountCase {
  const char* content;  // null: no file
  int lines;
};

class CountLines : public testing::TestWithParam<CountCase> {};

// Counts line feeds, so "a\nb" has one complete line, and a missing file counts as 0 instead of
// failing.
TEST_P(CountLines, CompleteLinesOnly) {
  FsScratchDir scratch;
  if (GetParam().content) fs_write_text(scratch / "f", GetParam().content);
  EXPECT_EQ(Logging_Qt::count_lines((scratch / "f").to_string()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountLines,
                         testing::Values(CountCase{"a\nb\n", 2}, CountCase{"a\nb", 1}, CountCase{"", 0},
                                         CountCase{"\n\n", 2}, CountCase{nullptr, 0}));

}  // namespace

/*
 * Drives a rotating log against a real scratch directory and checks the names, bytes and modes of
 * the files it leaves there. The fixture supplies a settable clock, a fixed two-line header and
 * one enabled category, so file names and whole lines can be predicted exactly. A test usually
 * seeds files, opens the directory, sets limits or time, logs or cleans up, and then reads the
 * directory back. Most expected lines come from format_log_line, while the first test spells the
 * layout out literally and so pins down the text itself. Two small zip readers serve the archive
 * tests.
 */
#include "base/logging/Logging_RotatingFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "support/FsScratch.h"

namespace logging_rotating_files_test {

constexpr int64_t T0 = 1715936587;  // 24/05/17 09:03:07 UTC

class RotatingLog : public testing::Test {
 protected:
  void SetUp() override {
    // The literal timestamps expected below are in UTC; without a fixed zone they would depend on
    // the machine. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    // The callback reads the atomic at every call, so a test moves time just by assigning to now,
    // and logging threads may read it concurrently.
    log.set_clock([this] { return now.load(); });
    log.header_writer = [](std::ostream& out) { out << "--- H1\n--- H2\n"; };
    // Category 4 stays disabled, and tests use it to show that such a call leaves neither a line
    // nor an attachment.
    log.set_category_enabled(1, true);
  }
  std::string dir() const { return scratch.path().to_string(); }
  std::string read(const std::string& name) const { return fs_read_text(scratch / name); }

  // Members are destroyed in reverse order: log goes first, while the clock value its callback
  // reads and the scratch directory still exist.
  FsScratchDir scratch;
  std::atomic<int64_t> now{T0};
  Logging_RotatingFiles log;
};

TEST_F(RotatingLog, EmptyDirectoryStartsPrivateFileWithHeader) {
  ASSERT_TRUE(log.open(dir()).ok());
  EXPECT_EQ(log.get_directory(), dir());
  log.log_info("SyncerCPP", 1, "no sync required");
  log.log_error("tag", 1, "bad");
  log.log_assert("tag", 1, "worse");
  log.log_info("tag", 4, "category not enabled");
  const std::string name = "log." + std::to_string(T0);
  EXPECT_EQ(fs_names(scratch.path()), std::vector<std::string>{name});
  EXPECT_EQ(read(name),
            "--- H1\n--- H2\n24/05/17 09:03:07 INFO [SYNC][SyncerCPP] no sync required\n"
            "24/05/17 09:03:07 ERROR [SYNC][tag] bad\n24/05/17 09:03:07 ASSERT [SYNC][tag] worse\n");
  // Owner read and write only.
  EXPECT_EQ(fs_mode(scratch / name), 0600u);
}

// The limit is compared with what the file already holds before a line is added. With line length
// L and limit 2L, the third line finds 2L, which is not past the limit, and still goes in; the
// fourth finds 3L and starts a new file. That file is named by the time of the fourth write, T0 +
// 60, not by the moment the limit was passed.
TEST_F(RotatingLog, NewFileOnlyAfterCountPassedLimit) {
  // The arguments are time, level, category, tag and text; level 0 is the one log_info writes.
  const size_t length = format_log_line(T0, 0, 1, "t", "x").size();
  log.max_file_size = 2 * length;  // header bytes do not count
  ASSERT_TRUE(log.open(dir()).ok());
  log.log_info("t", 1, "x");
  log.log_info("t", 1, "x");  // count == limit: no new file yet
  log.log_info("t", 1, "x");  // carries the count past it: last line of the file
  now = T0 + 60;
  log.log_info("t", 1, "y");
  const std::string first = "log." + std::to_string(T0);
  const std::string second = "log." + std::to_string(T0 + 60);
  EXPECT_EQ(fs_names(scratch.path()), (std::vector<std::string>{first, second}));
  const std::string x = format_log_line(T0, 0, 1, "t", "x");
  EXPECT_EQ(read(first), "--- H1\n--- H2\n" + x + x + x);
  EXPECT_EQ(read(second), "--- H1\n--- H2\n" + format_log_line(T0 + 60, 0, 1, "t", "y"));
}

// With a limit of 1, any line fills its file, so each later line needs a new one although the
// clock stands still. The names step on to T0 + 1 and T0 + 2 instead of reusing a taken one, while
// the timestamps inside the lines stay at T0.
TEST_F(RotatingLog, TwoRotationsWithinOneSecondKeepBothFiles) {
  log.max_file_size = 1;
  ASSERT_TRUE(log.open(dir()).ok());
  log.log_info("t", 1, "one");
  log.log_info("t", 1, "two");    // new file in the same second
  log.log_info("t", 1, "three");  // and again
  const std::string a = "log." + std::to_string(T0);
  const std::string b = "log." + std::to_string(T0 + 1);
  const std::string c = "log." + std::to_string(T0 + 2);
  EXPECT_EQ(fs_names(scratch.path()), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(read(a), "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "t", "one"));
  EXPECT_EQ(read(b), "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "t", "two"));
  EXPECT_EQ(read(c), "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "t", "three"));
}

// The continued file is the one with the highest number among names of the form log.<number>. The
// attachment and the zip both carry 900, above 300, and must not be picked. As log.300 already has
// its own beginning, the new line is appended with no second header.
TEST_F(RotatingLog, RestartContinuesNewestLogWithoutHeader) {
  fs_write_text(scratch / "log.100", "older\n");
  fs_write_text(scratch / "log.300", "--- H1\nnewest\n");
  fs_write_text(scratch / "attachment.900", "a");
  fs_write_text(scratch / "log.900.zip", "z");
  ASSERT_TRUE(log.open(dir()).ok());
  log.log_info("t", 1, "again");
  EXPECT_EQ(read("log.300"), "--- H1\nnewest\n" + format_log_line(T0, 0, 1, "t", "again"));
  EXPECT_EQ(read("log.100"), "older\n");
}

// The seeded file holds 50 characters and a newline, 51 bytes, which is past the limit of 50. Were
// the count to start at zero after a restart, the line would still land in log.300.
TEST_F(RotatingLog, ContinuedFileCountsItsWholeSize) {
  fs_write_text(scratch / "log.300", std::string(50, 'x') + "\n");
  log.max_file_size = 50;  // already over the limit
  ASSERT_TRUE(log.open(dir()).ok());
  log.log_info("t", 1, "first after restart");
  EXPECT_EQ(read("log.300"), std::string(50, 'x') + "\n");
  EXPECT_EQ(read("log." + std::to_string(T0)), "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "t", "first after restart"));
}

// The directory is remembered even though opening failed, yet later calls must neither crash nor
// write. The empty scratch directory at the end also shows that the missing directory was not made
// along the way.
TEST_F(RotatingLog, MissingDirectoryIsErrorAndLinesAreDropped) {
  const std::string missing = (scratch / "missing").to_string();
  auto r = log.open(missing);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(dynamic_cast<const VNError_Files_CannotReadDirectory*>(r.get_error().get()), nullptr);
  EXPECT_EQ(log.get_directory(), missing);
  log.log_info("t", 1, "lost");
  log.log_with_data(0, 1, "t", "x", {1, 2}, "blob");
  EXPECT_TRUE(fs_names(scratch.path()).empty());
}

// Two separate causes are covered: an existing log that may not be appended to, in a directory
// that is itself writable, and a directory in which no new log can be created. Root ignores these
// permission bits, hence the run without privileges.
TEST_F(RotatingLog, UnwritableLogFileIsReported) {
  fs_mkdir(scratch / "ro", 0777);
  fs_write_text(scratch / "ro/log.300", "old\n", 0444);
  fs_mkdir(scratch / "locked", 0555);
  const std::string ro = (scratch / "ro").to_string();
  const std::string locked = (scratch / "locked").to_string();
  const int result = fs_run_unprivileged([&] {
    Logging_RotatingFiles continued;
    Logging_RotatingFiles fresh;
    const bool continued_failed = !continued.open(ro).ok();
    const bool fresh_failed = !fresh.open(locked).ok();
    return continued_failed && fresh_failed ? 0 : 1;
  });
  // -1 means the check never ran, unlike 1, which means that one of the opens wrongly succeeded.
  if (result == -1) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs_read_text(scratch / "ro/log.300"), "old\n");
}

// The second attachment finds T0 taken and moves to T0 + 1, though its log line keeps the time T0.
// The bracketed name in each line is the name actually used, so a reader can match line and file.
TEST_F(RotatingLog, DataAttachmentsSameSecondGetTheirOwnNames) {
  ASSERT_TRUE(log.open(dir()).ok());
  log.log_with_data(0, 1, "local sync state", "db dump", {'a', 'b'}, "local-sync-state");
  log.log_with_data(0, 1, "local sync state", "db dump", {'c'}, "local-sync-state");
  log.log_with_data(0, 4, "t", "category off", {'d'}, "off");
  const std::string a = "local-sync-state." + std::to_string(T0);
  const std::string b = "local-sync-state." + std::to_string(T0 + 1);
  EXPECT_EQ(read(a), "ab");
  EXPECT_EQ(read(b), "c");
  EXPECT_EQ(fs_mode(scratch / a), 0600u);
  EXPECT_FALSE(fs_exists(scratch / ("off." + std::to_string(T0))));
  EXPECT_EQ(read("log." + std::to_string(T0)),
            "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "local sync state", "db dump [" + a + "]") +
                format_log_line(T0, 0, 1, "local sync state", "db dump [" + b + "]"));
}

// A source that cannot be copied does not cost the log line: it is still written, with a fixed
// marker where the copy's name would stand.
TEST_F(RotatingLog, FileAttachmentIsCopiedOrNamedAsFailed) {
  fs_mkdir(scratch / "logs");
  fs_write_text(scratch / "listing.json", "{\"a\":1}");
  ASSERT_TRUE(log.open((scratch / "logs").to_string()).ok());
  log.log_with_file(2, 1, "t", "listing", (scratch / "listing.json").to_string(), "server-listing");
  log.log_with_file(2, 1, "t", "missing", (scratch / "nothing.json").to_string(), "server-listing");
  const std::string copy = "server-listing." + std::to_string(T0);
  EXPECT_EQ(read("logs/" + copy), "{\"a\":1}");
  EXPECT_EQ(read("logs/log." + std::to_string(T0)),
            "--- H1\n--- H2\n" + format_log_line(T0, 2, 1, "t", "listing [" + copy + "]") +
                format_log_line(T0, 2, 1, "t", "missing [CANNOT-COPY-FILE]"));
}

TEST_F(RotatingLog, FailedDataAttachmentStillLogsLine) {
  ASSERT_TRUE(log.open(dir()).ok());
  SysCalls table = SysCalls::real();
  // Copied out first, because table.open is overwritten next and the replacement still has to
  // reach the real call for other paths.
  auto real_open = table.open;
  table.open = [real_open](const char* p, int flags, mode_t mode) {
    // Only the attachment's path fails, as if the disk were full; the log file itself stays
    // usable.
    if (std::strstr(p, "/blob.")) {
      errno = ENOSPC;
      return -1;
    }
    return real_open(p, flags, mode);
  };
  {
    SysCalls::Scoped scoped(table);
    log.log_with_data(0, 1, "t", "dump", {1}, "blob");
  }
  EXPECT_EQ(read("log." + std::to_string(T0)),
            "--- H1\n--- H2\n" + format_log_line(T0, 0, 1, "t", "dump [CANNOT-WRITE-FILE]"));
}

// The newest log limits the cut-off: 10000 - 1000 gives 9000, but log.5000 is older than that, so
// 5000 is used. log.3000 and x.4000 fall below it and go, while x.6000 stays. device.txt is
// removed too, whereas names that fit neither pattern, such as notes.txt, are left alone.
TEST_F(RotatingLog, CleanUpKeepsNewestLogAndNewerAttachments) {
  for (const char* n : {"log.5000", "log.3000", "x.4000", "x.6000", "device.txt", "logs-1-2.zip", "notes.txt"})
    fs_write_text(scratch / n, "x");
  ASSERT_TRUE(log.open(dir()).ok());
  log.max_age = 1000;
  now = 10000;  // cut-off 9000 would pass the newest log; it becomes 5000
  log.delete_old_files();
  EXPECT_EQ(fs_names(scratch.path()), (std::vector<std::string>{"log.5000", "logs-1-2.zip", "notes.txt", "x.6000"}));
}

// Here the newest log, 9500, lies above the cut-off of 9000, so the cut-off holds as computed:
// 8500 and 8900 go, 9100 stays.
TEST_F(RotatingLog, CleanUpWithRecentFilesKeepsThem) {
  for (const char* n : {"log.9500", "log.8500", "x.8900", "x.9100"}) fs_write_text(scratch / n, "x");
  ASSERT_TRUE(log.open(dir()).ok());
  log.max_age = 1000;
  now = 10000;
  log.delete_old_files();
  EXPECT_EQ(fs_names(scratch.path()), (std::vector<std::string>{"log.9500", "x.9100"}));
}

// Sorted, so that tests do not depend on the order of entries in the archive. An archive that
// cannot be opened gives an empty list. The names belong to the open archive and are copied into
// strings before it is closed.
std::vector<std::string> zip_names(const std::string& path) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, i, 0));
  zip_close(z);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads in pieces until zip_fread returns 0 at the end or a negative value on error. A missing
// archive or entry gives an empty string, so this suits only entries expected to have text.
std::string zip_text(const std::string& path, const std::string& entry) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return "";
  std::string text;
  if (zip_file_t* f = zip_fopen(z, entry.c_str(), 0)) {
    char buffer[256];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(n));
    zip_fclose(f);
  }
  zip_close(z);
  return text;
}

// The period alone, starting at 500, would leave out every numbered file here. The newest log,
// 100, pulls the start back, so log.100 and x.150 go in while log.50 and x.60 stay out. The
// archive's name still says 500. Each seeded file contains its own name, which makes the extracted
// text easy to check.
TEST_F(RotatingLog, ArchiveHoldsPeriodNewestLogAndDeviceFile) {
  fs_mkdir(scratch / "logs");
  fs_mkdir(scratch / "out");
  for (const char* n : {"log.100", "log.50", "x.150", "x.60", "notes.txt"}) fs_write_text(scratch / "logs" / n, n);
  ASSERT_TRUE(log.open((scratch / "logs").to_string()).ok());
  now = 1000;
  auto r = log.create_log_archive((scratch / "out").to_string(), 500);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value(), (scratch / "out/logs-500-1000.zip").to_string());
  EXPECT_EQ(zip_names(r.value()),
            (std::vector<std::string>{"logs-500-1000/", "logs-500-1000/device.txt", "logs-500-1000/log.100",
                                      "logs-500-1000/x.150"}));
  EXPECT_EQ(zip_text(r.value(), "logs-500-1000/device.txt"), "--- H1\n--- H2\n");
  EXPECT_EQ(zip_text(r.value(), "logs-500-1000/x.150"), "x.150");
  // The device file is also left in the log directory, holding the same header text as the
  // archived entry.
  EXPECT_EQ(fs_read_text(scratch / "logs/device.txt"), "--- H1\n--- H2\n");
  EXPECT_EQ(fs_mode(scratch / "logs/device.txt"), 0600u);
}

TEST_F(RotatingLog, ArchiveIntoMissingDirectoryFailsAndLeavesNothing) {
  ASSERT_TRUE(log.open(dir()).ok());
  auto r = log.create_log_archive((scratch / "missing").to_string(), 100);
  EXPECT_FALSE(r.has_value());
  EXPECT_FALSE(fs_exists(scratch / "missing"));
}

// Each thread ends its lines with 40 copies of its own letter, so a line mixed with another
// thread's would show a foreign letter in its tail. The clock stands still and only the first file
// is read, so all 4 * 200 = 800 lines must be in it.
TEST_F(RotatingLog, LinesFromManyThreadsStayWhole) {
  ASSERT_TRUE(log.open(dir()).ok());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) log.log_info("thread" + std::to_string(t), 1, std::string(40, 'a' + t));
    });
  for (auto& th : threads) th.join();
  std::istringstream in(read("log." + std::to_string(T0)));
  std::string l;
  int lines = 0;
  while (std::getline(in, l)) {
    // Header lines are not part of the count.
    if (l.rfind("---", 0) == 0) continue;
    ++lines;
    const char c = l.back();
    EXPECT_EQ(l.substr(l.size() - 40), std::string(40, c));
  }
  EXPECT_EQ(lines, 800);
}

}  // namespace logging_rotating_files_test

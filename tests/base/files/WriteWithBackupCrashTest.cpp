// A saving process killed at random instants must never leave a torn
// document or litter: the name always holds one complete document, listings
// show nothing else, and once the next save has run the directory holds the
// document alone.
//
// Starting a process is slow (tens of milliseconds under the sanitizers), so
// each round freezes the writer at a random instant (SIGSTOP), which leaves
// the files exactly as a kill at that instant would, and checks them there;
// the writer is then really killed in some of the rounds, always in those
// that caught it between naming its temporary and renaming it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include <gtest/gtest.h>

#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "support/FsScratch.h"

namespace {

// Three documents of different sizes and bytes, so that any mix or cut of
// them differs from all three. The writer saves 0 and 1 in turn, the test
// itself saves 2 after each kill.
std::vector<uint8_t> document(int which) {
  const size_t sizes[] = {24 * 1024, 40 * 1024 + 17, 8 * 1024 + 5};
  const char first[] = {'a', 'K', '0'};
  std::vector<uint8_t> bytes(sizes[which]);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(first[which] + i % (7 + which));
  return bytes;
}

// Waits us microseconds by the clock; sleeping would overshoot such short
// waits by milliseconds on a busy machine.
void wait_microseconds(long us) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < end) {
  }
}

struct CrashCase {
  const char* name;
  bool unnamed_files;  // else the file system is made to refuse O_TMPFILE
};

class WriteWithBackupCrash : public ::testing::TestWithParam<CrashCase> {};

// A child that saves documents 0 and 1 in turn until it is killed; returns
// once its first save is done, so that every round finds it at work. At its
// third rename and every 25th after it stops itself just before renaming:
// the rounds' stops on a busy machine may never hit a named temporary (with
// unnamed files it has a name for a few microseconds only), and a writer
// given little of a loaded core was killed before its 25th save.
pid_t start_writer(const Path& path, const std::vector<uint8_t>* docs) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    SysCalls sys = SysCalls::get();
    sys.rename = [real_rename = sys.rename, renames = 0](const char* from, const char* to) mutable {
      if (++renames == 3 || renames % 25 == 0) raise(SIGSTOP);
      return real_rename(from, to);
    };
    SysCalls::Scoped scoped(sys);
    for (int i = 0;; ++i) {
      if (write_with_backup(path, docs[i % 2]).get_error()) _exit(3);
      if (i == 0 && (write(ready[1], "x", 1) != 1 || close(ready[1]) != 0)) _exit(4);
    }
  }
  close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started ? child : -1;
}

TEST_P(WriteWithBackupCrash, KilledWritersLeaveACompleteDocumentAndNothingElse) {
  FsScratchDir dir;
  const Path path = dir / "annotations.json";
  const std::vector<std::string> alone = {"annotations.json"};
  const std::vector<uint8_t> docs[3] = {document(0), document(1), document(2)};

  SysCalls sys = SysCalls::real();
  // A kill cannot take back what reached the file system, only a power loss
  // can; so the rounds need not wait for the disk.
  sys.fsync = [](int) { return 0; };
  if (!GetParam().unnamed_files) {
    auto real_open = sys.open;
    sys.open = [real_open](const char* p, int flags, mode_t mode) {
      if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
      }
      return real_open(p, flags, mode);
    };
  }
  SysCalls::Scoped scoped(sys);
  ASSERT_TRUE(write_with_backup(path, docs[2]).ok());

  // Fixed seed: the same pattern of instants on every run.
  std::mt19937 random(20240517);
  std::uniform_int_distribution<long> delay_us(0, 400);
  int torn = 0, shown = 0, litter = 0;
  int kills = 0, kills_with_temporary = 0;
  int since_kill = 0;
  pid_t child = start_writer(path, docs);
  ASSERT_GT(child, 0);
  const int rounds = 1000;
  for (int round = 0; round < rounds; ++round, ++since_kill) {
    wait_microseconds(delay_us(random));
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the writer stopped on its own in round " << round;

    auto seen = read_file(path, 0);
    ASSERT_TRUE(seen.ok()) << "round " << round << ": " << seen.get_error()->get_full_message();
    // The writer's first save is done: nothing but its two documents may show.
    if (seen.value() != docs[0] && seen.value() != docs[1]) ++torn;
    auto listed = list_directory(dir.path());
    ASSERT_TRUE(listed.ok());
    if (listed.value() != alone) ++shown;

    const bool temporary_named = fs_names(dir.path()) != alone;
    // Starting a writer costs far more than a round: kill now and then, and
    // at the first few instants that show a named temporary.
    if ((temporary_named && (kills_with_temporary < 8 || since_kill >= 20)) || since_kill >= 100) {
      ASSERT_EQ(kill(child, SIGKILL), 0);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ++kills;
      if (temporary_named) ++kills_with_temporary;
      auto after = read_file(path, 0);
      ASSERT_TRUE(after.ok());
      if (after.value() != seen.value()) ++torn;  // the kill changed nothing more
      // The next save sweeps whatever the killed writer left.
      ASSERT_TRUE(write_with_backup(path, docs[2]).ok());
      if (fs_names(dir.path()) != alone) ++litter;
      child = start_writer(path, docs);
      ASSERT_GT(child, 0);
      since_kill = 0;
    } else {
      ASSERT_EQ(kill(child, SIGCONT), 0);
    }
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  EXPECT_EQ(torn, 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(litter, 0);
  // Some kills must have caught the writer between naming a temporary and
  // renaming it, else the sweep went untried.
  EXPECT_GT(kills_with_temporary, 0);
  RecordProperty("kills", kills);
  RecordProperty("kills_with_temporary", kills_with_temporary);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteWithBackupCrash,
                         ::testing::Values(CrashCase{"UnnamedFiles", true}, CrashCase{"NamedTemporaries", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

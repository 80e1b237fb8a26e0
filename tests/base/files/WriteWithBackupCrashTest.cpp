// A writer killed at arbitrary moments must never leave a torn document:
// whoever looks at the name, during the writes or after the kill, finds the
// complete old or the complete new content.

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "base/files/FileIO.h"
#include "support/FsScratch.h"

namespace {

// The writer's two documents: different sizes and bytes, so that any mix or
// cut of them differs from both.
std::vector<uint8_t> document(int which) {
  const size_t size = which == 0 ? 96 * 1024 : 160 * 1024 + 17;
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(which == 0 ? 'a' + i % 7 : 'K' + i % 11);
  return bytes;
}

void sleep_microseconds(long us) {
  struct timespec t = {us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

TEST(WriteWithBackupCrash, KilledWritersLeaveOldOrNewContentComplete) {
  FsScratchDir dir;
  const Path path = dir / "annotations.json";
  const std::vector<uint8_t> docs[2] = {document(0), document(1)};
  ASSERT_TRUE(write_with_backup(path, docs[0]).ok());

  // Fixed seed: the same kill moments on every run.
  std::mt19937 random(20240517);
  std::uniform_int_distribution<long> delay_us(0, 3000);
  int torn = 0;
  int changed = 0;
  std::vector<uint8_t> before = docs[0];
  const int rounds = 60;
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = round;; ++i) {
        if (write_with_backup(path, docs[i % 2]).get_error()) _exit(3);
      }
    }
    // Look while the writer works, then kill it wherever it is.
    const long wait_us = delay_us(random);
    for (long waited = 0; waited < wait_us; waited += 500) {
      auto seen = read_file(path, 0);
      if (!seen.ok() || (seen.value() != docs[0] && seen.value() != docs[1])) ++torn;
      sleep_microseconds(std::min(500L, wait_us - waited));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;

    auto after = read_file(path, 0);
    ASSERT_TRUE(after.ok()) << "round " << round << ": " << after.get_error()->get_full_message();
    if (after.value() != docs[0] && after.value() != docs[1]) ++torn;
    if (after.value() != before) ++changed;
    before = after.value();
  }
  EXPECT_EQ(torn, 0);
  // The kills must have landed between writes as well as inside them; a
  // writer that never got anything done would prove nothing.
  EXPECT_GT(changed, 0);
}

}  // namespace

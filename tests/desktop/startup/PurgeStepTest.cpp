// The start-up step that purges library entries deleted longer ago than the
// purge delay: due or not by the stored time, an error only warns, and the
// stored time moves on only after a purge that worked. What killed copies
// left goes at every start.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/StagedDirectory.h"
#include "desktop/startup/Startup.h"
#include "desktop/support/ShellFixture.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"

namespace {

class PurgeStep : public testing::Test, public ShellFixture {
 protected:
  ~PurgeStep() override { TestImageLibrary::install().set_state(0); }
};

TEST_F(PurgeStep, RunsWhenDueAndKeepsTheTimeOfTheLastPurgeThatWorked) {
  constexpr int64_t kNow = 2000000000;
  FsScratchDir root;
  const struct {
    const char* name;
    int32_t delay_minutes;
    int64_t last;
    bool library_usable;
    bool expect_warning;
    int64_t expected_last;
  } cases[] = {
      // A library without a root would fail the purge: these never reach it.
      {"first start: the last purge counts as now", 44640, kNow, false, false, kNow},
      {"not yet due", 44640, kNow - 44640 * 60, false, false, kNow - 44640 * 60},
      {"a thousand years of delay", 525600000, 0, false, false, 0},
      {"delay 0 purges at every start", 0, kNow - 1, true, false, kNow},
      {"due, just past the delay", 44640, kNow - 44640 * 60 - 1, true, false, kNow},
      {"a failed purge warns and is tried again next time", 0, kNow - 1, false, true, kNow - 1},
  };
  // What a killed copy left goes at every start, due or not.
  const pid_t writer = fork();
  if (writer == 0) _exit(0);
  ASSERT_GT(writer, 0);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  const Path remnant = root / ("Site/.Wall.tmp-" + std::to_string(writer) + "-1");
  for (const auto& c : cases) {
    ASSERT_TRUE(ensure_directory(remnant, true).ok());
    fs_write_text(remnant / "image.jpg", "photo");
    // Marked as the program marks its hidden trees.
    fs_write_text(remnant / (StagedDirectory::kMarkStem + (".tmp-" + std::to_string(writer) + "-1")), "");
    TestImageLibrary& library = TestImageLibrary::install();
    if (c.library_usable)
      library.set_root(root.path());
    else
      library.set_state(0);
    prefs->purge_delay_minutes = c.delay_minutes;
    prefs->last_purge_time = c.last;
    const BatchQueue::StepResult result = batch_step_cleanup_old_images(kNow);
    EXPECT_EQ(result.error != nullptr, c.expect_warning) << c.name;
    if (result.error) {
      EXPECT_TRUE(result.is_warning) << c.name;
    }
    EXPECT_EQ(prefs->last_purge_time, c.expected_last) << c.name;
    EXPECT_EQ(fs_exists(remnant), !c.library_usable) << c.name;
    EXPECT_TRUE(fs_exists(root / "Site")) << c.name;
  }
}

}  // namespace

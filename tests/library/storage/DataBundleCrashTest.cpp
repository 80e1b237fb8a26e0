// A process saving a bundle over and over is killed at random instants; each
// time the bundle must open afresh with one complete annotation, the last
// one saved or the one before it, and never fail to open.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BundleFixtures.h"
#include "base/files/SysCalls.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"

using nlohmann::json;

namespace {

// The elements of save number n: their count and size vary, so that a torn
// or mixed file cannot pass for a whole one.
json elements_of(int n) {
  json elements = json::array();
  const int count = 1 + n % 7;
  for (int k = 1; k <= count; ++k) {
    elements.push_back({{"class", "textbox"},
                        {"id", k},
                        {"files", {"audio-" + std::to_string(k) + ".m4a"}},
                        {"pad", std::string(static_cast<size_t>(200 * (n % 5) + k), 'a' + k % 26)}});
  }
  return elements;
}

void wait_microseconds(long us) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < end) {
  }
}

// A child that saves the bundle with title "save <n>" and elements_of(n),
// n counting up from first, until it is killed; returns once its first
// save is done.
pid_t start_saver(const std::shared_ptr<DataBundle>& bundle, int first) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    for (int n = first;; ++n) {
      bundle->update_vnm_file([n](VNMFile& f) {
        f.document()["elements"] = elements_of(n);
        f.set_user_notes("notes of save " + std::to_string(n));
      });
      if (bundle->set_title("save " + std::to_string(n))) _exit(3);
      if (n == first && (write(ready[1], "x", 1) != 1 || close(ready[1]) != 0)) _exit(4);
    }
  }
  close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started ? child : -1;
}

class DataBundleCrashTest : public BundleTest {};

TEST_F(DataBundleCrashTest, KilledSavesLeaveACompleteAnnotation) {
  const Path folder = dir_ / "bundle";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  ASSERT_TRUE(bundle);

  // A kill cannot take back what reached the file system, only a power loss
  // can; so the saves need not wait for the disk.
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };
  SysCalls::Scoped scoped(sys);

  std::mt19937 random(20261217);  // the same instants on every run
  std::uniform_int_distribution<long> delay_us(0, 12000);
  int first = 0;
  int torn = 0, older = 0;
  const int rounds = 150;
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = start_saver(bundle, first);
    ASSERT_GT(child, 0) << "round " << round;
    wait_microseconds(delay_us(random));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended on its own in round " << round;

    // Afresh from disk, as the next run of the program would open it.
    DataCache::get_instance().remove_subtree(folder);
    VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
    ASSERT_TRUE(opened.ok()) << "round " << round << ": " << opened.get_error()->get_full_message();
    std::shared_ptr<DataBundle> seen = opened.value();
    const std::string title = seen->get_title();
    ASSERT_EQ(title.rfind("save ", 0), 0u) << "round " << round << ": " << title;
    const int n = std::stoi(title.substr(5));
    ASSERT_GE(n, first) << "round " << round;
    std::shared_ptr<VNMFile> annotation = seen->get_vnm_file();
    if (annotation->document()["elements"] != elements_of(n) ||
        annotation->get_user_notes() != "notes of save " + std::to_string(n))
      ++torn;
    ElementListResult elements = gelements_from_json(*annotation, 11);
    EXPECT_FALSE(elements.error) << "round " << round;
    EXPECT_EQ(elements.elements.size(), static_cast<size_t>(1 + n % 7)) << "round " << round;
    if (n == first) ++older;
    EXPECT_EQ(seen->list_files(1).front(), "annotation.vnm");

    // The next saver starts from what is on disk.
    bundle = seen;
    first = n + 1;
  }
  EXPECT_EQ(torn, 0);
  RecordProperty("kills_during_first_save", older);
}

}  // namespace

// Creators and a duplication on threads of their own.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "OperationsFixture.h"
#include "library/support/TestImageLibrary.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/operations/DuplicateLogicCallback.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace {

// Replaces the fixture's record list by one behind a mutex, because the listener runs while
// several threads are creating bundles.
class ConcurrentTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    listener.reset();  // the fixture's list is not for several threads
    guarded = TestImageLibrary::install().entity_operation_listeners.subscribe([this](ChangeOperation op) {
      std::lock_guard<std::mutex> lock(mutex);
      paths.push_back(op.path);
    });
  }
  void TearDown() override {
    // The listener writes to members of this class, so its handle is released before the base
    // class tears down.
    guarded.reset();
    OperationsTest::TearDown();
  }
  std::mutex mutex;
  std::vector<std::string> paths;  // guarded by mutex
  std::shared_ptr<std::function<void(ChangeOperation)>> guarded;
};

TEST_F(ConcurrentTest, CreatorsOfOneTitleNeverShareABundle) {
  constexpr int kThreads = 4;
  constexpr int kEach = 5;
  std::promise<void> go;
  // A shared future can be waited on by all four threads, and one set_value lets them go together,
  // which makes them compete for the same names.
  std::shared_future<void> start = go.get_future().share();
  std::vector<std::future<std::vector<std::string>>> results;
  for (int t = 0; t < kThreads; ++t)
    results.push_back(std::async(std::launch::async, [this, start] {
      start.wait();
      std::vector<std::string> made;
      for (int i = 0; i < kEach; ++i) {
        CreateDataBundleLogic logic;
        logic.mode = CreateDataBundleLogic::in_folder;
        logic.target_folder = dst;
        auto bundle = logic.create_canvas("Same");
        // ASSERT cannot be used in a function that returns a value, so a failure is added by hand
        // and the loop goes on.
        if (bundle.ok()) made.push_back(bundle.value()->get_path().to_string());
        else ADD_FAILURE() << bundle.get_error()->get_full_message();
      }
      return made;
    }));
  go.set_value();
  std::set<std::string> all;
  // get() waits for its thread, so after this loop the creators are done. insert reports false for
  // a path that was handed out twice.
  for (auto& r : results)
    for (const std::string& p : r.get()) EXPECT_TRUE(all.insert(p).second) << p;
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  for (const std::string& p : all) EXPECT_TRUE(fs_exists(Path(p) / DataBundle::kAnnotationFileName)) << p;
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), all);
  // The set comparison above would hide a path announced twice; equal sizes rule that out. With 4
  // threads and 5 bundles each, both are 20.
  EXPECT_EQ(paths.size(), all.size());
}

// Stops the worker at its first progress report until the test thread has set cancel.
class Gate : public DuplicateLogicCallback {
 public:
  void on_progress(int32_t processed, int32_t, int32_t) override {
    reports.push_back(processed);
    // One stop is enough, and a second set_value on the promise would throw. Later reports would
    // run through and be recorded, so work done after the cancel shows up in the list.
    if (reports.size() == 1) {
      reached.set_value();
      resume.get_future().wait();
    }
  }
  std::vector<int32_t> reports;  // the worker's own
  std::promise<void> reached, resume;
};

// The site and its four bundles are five entities, so a stop after two leaves three undone.
TEST_F(ConcurrentTest, CancelFromAnotherThreadStopsTheWorker) {
  auto site = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  for (const char* t : {"a", "b", "c", "d"}) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    ASSERT_TRUE(logic.create_canvas(t).ok());
  }
  DuplicateFolderLogic logic;
  ASSERT_TRUE(logic.add_entity(site).ok());
  Gate gate;
  // The future is fetched before the worker starts, so that the test thread waits on an object
  // that is already there.
  std::future<void> reached = gate.reached.get_future();
  std::thread worker([&] { logic.duplicate_all(&gate, true); });
  reached.wait();
  // Set while the worker is held in its first report. Releasing it afterwards orders the two
  // threads, so the worker finds the flag when it continues.
  logic.cancel = true;
  gate.resume.set_value();
  worker.join();
  EXPECT_EQ(gate.reports, (std::vector<int32_t>{2}));  // the folder and one bundle, nothing after
  EXPECT_EQ(logic.processed, 2);
}

}  // namespace

// The queue of the background pipeline with fake tasks on its real worker
// thread: order, merging of equal tasks, stop, library changes, refused
// locks held by another thread, and a back end without a context.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PipelineFakes.h"
#include "base/locks/DataLocker.h"
#include "library/storage/ImageLibrary.h"
#include "library/support/LogCapture.h"
#include "library/support/TestImageLibrary.h"
#include "render/background/RenderingPipeline.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the real worker thread over fake tasks and a fake back end. The pipeline gets only a
// pointer to callbacks, which is declared before it and so outlives the stop() in the pipeline's
// destructor.
class RenderingPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestImageLibrary::install();
    backend = std::make_shared<FakeBackend>();
    pipeline = std::make_shared<FakePipeline>(backend);
    pipeline->set_callbacks(&callbacks);
    RenderingPipeline::Timing timing;
    // Short times keep the lock tests quick: a refused lock is tried again after 10 ms, and stop()
    // gives up on locked tasks after 300 ms.
    timing.lock_retry = std::chrono::milliseconds(10);
    timing.stop_deadline = std::chrono::milliseconds(300);
    pipeline->set_timing(timing);
  }

  void start() {
    pipeline->start();
    // The pipeline hands out its queue only between start and stop. The fixture keeps its own
    // reference, so a test can still ask the queue after stop().
    queue = pipeline->get_rendering_pipeline();
    ASSERT_TRUE(queue);
    // Trace lines may come from a thread other than the test's, hence the mutex. They bring their
    // own line ends, so they are simply joined.
    queue->set_trace_sink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(trace_mutex);
      traces += line;
    });
  }

  std::shared_ptr<FakeTask> task(const std::string& path, bool hold = false, bool fails = false) {
    return std::make_shared<FakeTask>(log, path, true, hold, fails);
  }

  // Holds the worker inside the render of "held" so that later tasks stay pending.
  void hold_worker() {
    // The gate must be closed before the task is queued, or the worker could run through render
    // before the test looks.
    log->close_gate();
    queue->add_rendering_task(task("held", true));
    ASSERT_TRUE(log->wait_until_held());
  }

  std::string trace_text() {
    std::lock_guard<std::mutex> guard(trace_mutex);
    return traces;
  }

  std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
  RecordingCallbacks callbacks{log};
  std::shared_ptr<FakeBackend> backend;
  std::shared_ptr<FakePipeline> pipeline;
  std::shared_ptr<RenderingPipeline> queue;
  std::mutex trace_mutex;
  std::string traces;
};

TEST_F(RenderingPipelineTest, TasksRenderFirstInFirstOutAndReportThroughTheCallbacks) {
  start();
  hold_worker();
  queue->add_rendering_task(task("a/1"));
  queue->add_rendering_task(task("a/2", false, true));
  queue->add_rendering_task(task("a/3"));
  // "held" is missing here because the worker has already taken it: an active task is not pending.
  EXPECT_EQ(queue->get_pending_paths(), (Lines{"a/1", "a/2", "a/3"}));
  log->open_gate();
  // Four tasks with two lines each make eight. The failed a/2 counts as well, since its error is
  // reported and the queue goes on to a/3.
  ASSERT_TRUE(log->wait_for_lines(8));
  EXPECT_EQ(log->lines(), (Lines{"render held", "completed held", "render a/1", "completed a/1", "render a/2",
                                 "error a/2", "render a/3", "completed a/3"}));
}

TEST_F(RenderingPipelineTest, EqualTasksMergeWithThePendingOrTheActiveOne) {
  start();
  hold_worker();
  queue->add_rendering_task(task("b"));
  queue->add_rendering_task(task("b"));
  // This one equals the task that is rendering right now, so it is merged with the active task
  // instead of being queued again.
  queue->add_rendering_task(task("held"));
  // Unequal tasks of one path are both kept.
  queue->add_rendering_task(std::make_shared<FakeTask>(log, "b", false));
  EXPECT_EQ(trace_text(),
            "add rendering task for held\n=> add\n"
            "add rendering task for b\n=> add\n"
            "add rendering task for b\n= pending\n"
            "add rendering task for held\n= active\n"
            "add rendering task for b\n=> add\n");
  log->open_gate();
  // stop() renders what is pending before it returns, so the log is complete without a wait for
  // lines.
  pipeline->stop();
  EXPECT_EQ(log->lines(), (Lines{"render held", "completed held", "render b", "completed b", "render b", "completed b"}));
}

TEST_F(RenderingPipelineTest, WithoutASinkTheTracesGoToTheLogAndNotToStandardOutput) {
  LogCapture capture;
  // The fixture's start() is avoided here because it would install a trace sink.
  pipeline->start();
  queue = pipeline->get_rendering_pipeline();
  ASSERT_TRUE(queue);
  testing::internal::CaptureStdout();
  hold_worker();
  queue->add_rendering_task(task("held"));
  const std::string printed = testing::internal::GetCapturedStdout();
  log->open_gate();
  pipeline->stop();
  EXPECT_EQ(printed, "");
  Lines traced;
  // Other code may log meanwhile, so only lines with the queue's own prefix are compared.
  for (const std::string& line : capture.lines())
    if (line.rfind("RenderingPipeline ", 0) == 0) traced.push_back(line);
  EXPECT_EQ(traced, (Lines{"RenderingPipeline add rendering task for held", "RenderingPipeline => add",
                           "RenderingPipeline add rendering task for held", "RenderingPipeline = active"}));
}

TEST_F(RenderingPipelineTest, StopRendersEveryPendingTaskBeforeItReturnsAndASecondStopDoesNothing) {
  start();
  hold_worker();
  for (const char* path : {"c/1", "c/2", "c/3"}) queue->add_rendering_task(task(path));
  // stop() blocks until the held task is done, so another thread has to open the gate. The 50 ms
  // let stop() begin while all three tasks are still pending.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log->open_gate();
  });
  pipeline->stop();
  opener.join();
  EXPECT_EQ(log->lines(), (Lines{"render held", "completed held", "render c/1", "completed c/1", "render c/2",
                                 "completed c/2", "render c/3", "completed c/3"}));
  EXPECT_EQ(pipeline->get_state(), 2);
  EXPECT_FALSE(pipeline->get_rendering_pipeline());
  pipeline->stop();
  // The counts are read after the second stop(), so a repeated clean-up would show as 2.
  EXPECT_EQ(backend->surfaces_made, 1);
  EXPECT_EQ(backend->surfaces_destroyed, 1);
  EXPECT_EQ(backend->releases, 1);
}

TEST_F(RenderingPipelineTest, MarkingAFolderDeletedDropsOnlyThePendingTasksAtOrBelowIt) {
  start();
  hold_worker();
  for (const char* path : {"lib/f/1", "lib/g", "lib/f", "lib/f2", "lib/f/sub/2"}) queue->add_rendering_task(task(path));
  ChangeOperation op("lib/f", ChangeOperation::project_folder, ChangeOperation::will_mark_deleted, "test");
  ImageLibrary::broadcast_entity_operation_notification(op);
  // Paths are compared by whole components: lib/f2 begins with the same letters as lib/f but is
  // not below it and stays. The drop has happened by the time the broadcast returns.
  EXPECT_EQ(queue->get_pending_paths(), (Lines{"lib/g", "lib/f2"}));
  log->open_gate();
  pipeline->stop();
  // The drops come first because "render held" is logged only once the gate opens.
  EXPECT_EQ(log->lines(), (Lines{"dropped lib/f/1", "dropped lib/f", "dropped lib/f/sub/2", "render held",
                                 "completed held", "render lib/g", "completed lib/g", "render lib/f2",
                                 "completed lib/f2"}));
}

TEST_F(RenderingPipelineTest, AMoveIsToldToThePendingTasksAtOrBelowTheOldPath) {
  start();
  hold_worker();
  for (const char* path : {"m/a/1", "m/b"}) queue->add_rendering_task(task(path));
  ChangeOperation op("m/z", ChangeOperation::project_folder, ChangeOperation::path_changed, "test");
  // The operation's own path is the new one, m/z; pending tasks are matched against old_path, so
  // m/a/1 is told and m/b is not.
  op.old_path = "m/a";
  ImageLibrary::broadcast_entity_operation_notification(op);
  // A change of content is no move, so this must not add a "moved" line for m/b.
  ChangeOperation other("m/b", ChangeOperation::data_bundle, ChangeOperation::content_changed, "test");
  ImageLibrary::broadcast_entity_operation_notification(other);
  log->open_gate();
  pipeline->stop();
  EXPECT_EQ(log->lines().front(), "moved m/a/1: m/a -> m/z");
  EXPECT_EQ(queue->get_pending_paths(), Lines{});
}

TEST_F(RenderingPipelineTest, ATaskWhoseBundleIsLockedWaitsWhileTheOthersRenderAndRunsOnceTheLockIsGone) {
  start();
  std::mutex mutex;
  std::condition_variable cv;
  bool locked = false, release = false;
  // The lock is taken and released on a thread of its own. The flag locked tells the test that the
  // lock is in place before a task is queued, and release tells the holder to let it go.
  std::thread holder([&] {
    auto lock = DataLocker::get_instance().lock(Path("x/locked"), LockMode::Exclusive, false, "lock:test");
    {
      std::lock_guard<std::mutex> guard(mutex);
      locked = lock->is_held();
    }
    cv.notify_all();
    std::unique_lock<std::mutex> guard(mutex);
    cv.wait(guard, [&] { return release; });
    lock->release();
  });
  {
    std::unique_lock<std::mutex> guard(mutex);
    cv.wait(guard, [&] { return locked; });
  }
  queue->add_rendering_task(task("x/locked"));
  queue->add_rendering_task(task("x/free"));
  // x/free was queued second but finishes first: a refused lock puts off only its own task.
  ASSERT_TRUE(log->wait_for_lines(2));
  EXPECT_EQ(log->lines(), (Lines{"render x/free", "completed x/free"}));
  EXPECT_EQ(queue->get_pending_paths(), Lines{"x/locked"});
  {
    std::lock_guard<std::mutex> guard(mutex);
    release = true;
  }
  cv.notify_all();
  holder.join();
  // Nothing else wakes the worker: it finds the lock gone on its own.
  ASSERT_TRUE(log->wait_for_lines(4));
  EXPECT_EQ(log->lines()[2], "render x/locked");
  pipeline->stop();
}

TEST_F(RenderingPipelineTest, AfterStopATaskLockedPastTheDeadlineIsDroppedAndStopReturns) {
  start();
  auto lock = DataLocker::get_instance().lock(Path("y/locked"), LockMode::Exclusive, false, "lock:test");
  ASSERT_TRUE(lock->is_held());
  queue->add_rendering_task(task("y/locked"));
  queue->add_rendering_task(task("y/free"));
  ASSERT_TRUE(log->wait_for_lines(2));
  // The test holds the lock until after this call, so the task can never render. stop() waits out
  // the 300 ms deadline, drops the task and returns.
  pipeline->stop();
  EXPECT_EQ(log->lines(), (Lines{"render y/free", "completed y/free", "dropped y/locked"}));
  lock->release();
}

TEST_F(RenderingPipelineTest, ABackEndWithoutContextEndsTheWorkerSoThatNothingCanBeQueued) {
  auto failing = std::make_shared<FakeBackend>(true);
  FakePipeline broken(failing);
  broken.start();
  // The worker's failure is already visible when start() returns: the state is 2, as after a
  // normal stop, and no queue is handed out.
  EXPECT_EQ(broken.get_state(), 2);
  EXPECT_FALSE(broken.get_rendering_pipeline());
  broken.stop();
  broken.stop();
  // The surface is made before the context is tried, so it has to be destroyed even though
  // initialize() failed, and just once despite two stops.
  EXPECT_EQ(failing->surfaces_made, 1);
  EXPECT_EQ(failing->surfaces_destroyed, 1);
}

TEST_F(RenderingPipelineTest, APipelineNeverStartedStopsAtOnce) {
  FakePipeline idle(std::make_shared<FakeBackend>());
  idle.stop();
  // State 0 means never started; stop() does not turn it into 2.
  EXPECT_EQ(idle.get_state(), 0);
  EXPECT_FALSE(idle.get_rendering_pipeline());
}

}  // namespace

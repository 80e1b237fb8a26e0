/*
 * Runs BatchQueue with scripted steps and checks what it reports: a state event before and after a
 * step that runs, the stored state and result, and one overall result. The table-driven test
 * starts a joinable worker and calls join() before it reads what the callbacks recorded, so the
 * plain vectors need no lock. The last test starts a detached worker, where join() cannot be used
 * for waiting, and takes a mutex and a condition variable instead. Overall results in the table
 * are 0 for success, 1 for warnings and 2 for failure.
 */
#include "base/platform/BatchQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class StepError : public VNError {
 public:
  std::string get_message() const override { return "step failed"; }
};

enum class Outcome { Ok, Warn, Fail, WarnFlagOnly };

// The error object and the warning flag are set independently, which gives four combinations. Warn
// sets both, Fail only the error, Ok neither, and WarnFlagOnly raises the flag over a null error,
// a result that the table expects to count as success.
BatchQueue::StepResult make_result(Outcome o) {
  BatchQueue::StepResult r;
  if (o == Outcome::Warn || o == Outcome::Fail) r.error = std::make_shared<StepError>();
  r.is_warning = (o == Outcome::Warn || o == Outcome::WarnFlagOnly);
  return r;
}

struct Event {
  int index;
  int state;
  bool has_error;
  bool operator==(const Event& o) const { return index == o.index && state == o.state && has_error == o.has_error; }
};

// GoogleTest finds this operator through the namespace of Event and uses it to print a mismatch
// readably, for example (1,2,err) for step 1 finishing with an error.
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "(" << e.index << "," << e.state << (e.has_error ? ",err" : "") << ")";
}

struct QueueCase {
  const char* name;
  std::vector<Outcome> steps;
  int expected_result;
  // 2 marks a step that ran to its end, 0 one that was never started.
  std::vector<int> expected_states;  // final state per step
  std::vector<Event> expected_events;
};

class BatchQueueRun : public testing::TestWithParam<QueueCase> {};

TEST_P(BatchQueueRun, ReportsStepsAndResult) {
  const QueueCase& c = GetParam();
  std::vector<Event> events;
  std::vector<int> finished;
  std::vector<std::thread::id> callback_threads;
  std::vector<int> ran;
  BatchQueue queue(
      [&](int i, BatchQueue::State s, BatchQueue::StepResult r) {
        events.push_back({i, s, r.error != nullptr});
        callback_threads.push_back(std::this_thread::get_id());
      },
      [&](BatchQueue::QueueResult r) { finished.push_back(r); });
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Outcome o = c.steps[i];
    // The index and the outcome are captured by value because the step runs after this loop
    // iteration has ended; a reference to them would dangle.
    EXPECT_EQ(queue.add_step([&ran, i, o] {
      ran.push_back(static_cast<int>(i));
      return make_result(o);
    }),
              static_cast<int>(i));
  }
  queue.start(true);
  queue.join();

  EXPECT_EQ(events, c.expected_events);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], c.expected_result);
  EXPECT_EQ(queue.get_result(), c.expected_result);
  ASSERT_EQ(queue.get_steps().size(), c.expected_states.size());
  for (size_t i = 0; i < c.expected_states.size(); ++i) {
    EXPECT_EQ(queue.get_steps()[i].state, c.expected_states[i]) << "step " << i;
  }
  for (const auto& id : callback_threads) EXPECT_NE(id, std::this_thread::get_id());
  // Only the steps that ran were called, in order.
  std::vector<int> expected_ran;
  // States {2, 2, 0, 0} give expected_ran {0, 1}.
  for (size_t i = 0; i < c.expected_states.size(); ++i)
    if (c.expected_states[i] == BatchQueue::Finished) expected_ran.push_back(static_cast<int>(i));
  EXPECT_EQ(ran, expected_ran);
}

using O = Outcome;
const QueueCase kQueueCases[] = {
    {"Empty", {}, 0, {}, {}},
    {"AllSucceed", {O::Ok, O::Ok}, 0, {2, 2}, {{0, 1, false}, {0, 2, false}, {1, 1, false}, {1, 2, false}}},
    {"SecondFailsSkipsRest",
     {O::Ok, O::Fail, O::Ok, O::Ok},
     2,
     {2, 2, 0, 0},
     {{0, 1, false}, {0, 2, false}, {1, 1, false}, {1, 2, true}}},
    {"WarningThenSuccess",
     {O::Warn, O::Ok},
     1,
     {2, 2},
     {{0, 1, false}, {0, 2, true}, {1, 1, false}, {1, 2, false}}},
    {"WarningThenFailure",
     {O::Warn, O::Fail, O::Ok},
     2,
     {2, 2, 0},
     {{0, 1, false}, {0, 2, true}, {1, 1, false}, {1, 2, true}}},
    {"FailureIsNotLoweredByLaterWarning", {O::Fail, O::Warn}, 2, {2, 0}, {{0, 1, false}, {0, 2, true}}},
    {"WarningFlagWithoutErrorIsSuccess", {O::WarnFlagOnly}, 0, {2}, {{0, 1, false}, {0, 2, false}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BatchQueueRun, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& i) { return std::string(i.param.name); });

TEST(BatchQueue, StepResultReachesStateCallbackAndStep) {
  auto err = std::make_shared<StepError>();
  VNErrorPtr seen;
  bool seen_warning = false;
  BatchQueue queue(
      [&](int, BatchQueue::State s, BatchQueue::StepResult r) {
        if (s == BatchQueue::Finished) {
          seen = r.error;
          seen_warning = r.is_warning;
        }
      },
      nullptr);
  queue.add_step([&] { return BatchQueue::StepResult{err, true}; });
  queue.start(true);
  queue.join();
  // Comparing pointers instead of messages shows that the very same error object reaches the
  // callback and the stored step.
  EXPECT_EQ(seen, err);
  EXPECT_TRUE(seen_warning);
  EXPECT_EQ(queue.get_steps()[0].result.error, err);
  EXPECT_EQ(queue.get_result(), BatchQueue::Warnings);
}

TEST(BatchQueue, DetachedWorkerDeliversFinishedCallback) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int result = -1;
  // The state callback is null although a step runs, so the queue has to tolerate a missing one.
  auto queue = std::make_unique<BatchQueue>(nullptr, [&](BatchQueue::QueueResult r) {
    std::lock_guard<std::mutex> lock(m);
    result = r;
    done = true;
    // Notifying while the lock is held keeps the waiting test from going on, and destroying cv,
    // before notify_all has returned.
    cv.notify_all();
  });
  queue->add_step([] { return make_result(Outcome::Fail); });
  queue->start(false);
  {
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers a worker that finishes before the wait begins; without it that
    // notification would be missed.
    cv.wait(lock, [&] { return done; });
  }
  EXPECT_EQ(result, BatchQueue::Failed);
  // The queue can be destroyed although its worker was detached (join is a no-op).
  queue.reset();
}

}  // namespace

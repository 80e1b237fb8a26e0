/*
 * Runs the added steps in order on one worker thread and grades the outcome. From start on, run
 * changes the steps and the result without a lock, so the owner adds steps beforehand and reads
 * them after join.
 */
#include "base/platform/BatchQueue.h"

#include <algorithm>
#include <utility>

BatchQueue::BatchQueue(StateCallback state_callback, FinishedCallback finished_callback)
    : state_callback_(std::move(state_callback)), finished_callback_(std::move(finished_callback)) {}

BatchQueue::~BatchQueue() { join(); }

int BatchQueue::add_step(std::function<StepResult()> function) {
  Step step;
  step.function = std::move(function);
  steps_.push_back(std::move(step));
  return static_cast<int>(steps_.size()) - 1;
}

void BatchQueue::start(bool keep_joinable) {
  worker_ = std::thread([this] { run(); });
  if (!keep_joinable) worker_.detach();
}

void BatchQueue::join() {
  // A callback that calls join on the worker itself returns at once instead of waiting for its own
  // end.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void BatchQueue::run() {
  result_ = Succeeded;
  for (size_t i = 0; i < steps_.size(); ++i) {
    // Steps after a failure stay Waiting and get no callbacks.
    if (result_ == Failed) continue;
    Step& step = steps_[i];
    const int index = static_cast<int>(i);
    step.state = Running;
    if (state_callback_) state_callback_(index, Running, StepResult{});
    step.result = step.function();
    if (step.result.error) {
      const QueueResult grade = step.result.is_warning ? Warnings : Failed;
      // The grade only rises: Warnings (1) survives later successes, and Failed (2) replaces it.
      result_ = std::max(result_, grade);
    }
    step.state = Finished;
    if (state_callback_) state_callback_(index, Finished, step.result);
  }
  if (finished_callback_) finished_callback_(result_);
}

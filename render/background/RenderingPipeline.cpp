/*
 * Lets other threads queue rendering tasks while a worker loop takes them, renders them and
 * reports the results. Adding, stopping and library changes touch the shared queue under mutex_,
 * which the loop lets go of while it renders. A taken task stays in current_ until its callback
 * has returned, so an equal one is refused for all that time. Dropped tasks leave the queue first
 * and are told once the mutex is free.
 */
#include "render/background/RenderingPipeline.h"

#include "base/core/Path.h"
#include "base/locks/DataLocker.h"
#include "base/logging/Logging.h"
#include "library/storage/ImageLibrary.h"
#include "render/background/RenderingPipelineCallbacks.h"
#include "render/background/RenderingTask.h"

RenderingPipeline::RenderingPipeline(const std::shared_ptr<OpenGLBackend>& backend)
    : RenderingPipeline(backend, Timing()) {}

RenderingPipeline::RenderingPipeline(const std::shared_ptr<OpenGLBackend>& backend, Timing timing)
    : backend_(backend), timing_(timing) {
  listener_ = std::make_shared<std::function<void(ChangeOperation)>>(
      [this](ChangeOperation op) { on_change_operation(op); });
  // The library keeps only a weak reference: destroying the pipeline unregisters.
  if (ImageLibrary* library = ImageLibrary::get_instance()) library->entity_operation_listeners.add_listener(listener_);
}

RenderingPipeline::~RenderingPipeline() = default;

void RenderingPipeline::set_trace_sink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> guard(mutex_);
  trace_sink_ = std::move(sink);
}

void RenderingPipeline::trace(const std::string& line) {
  // The caller holds mutex_, which is not recursive: a sink that calls back into a method locking
  // it would deadlock.
  if (trace_sink_) {
    trace_sink_(line);
    return;
  }
  // Debug traces: off unless the log's rendering category is enabled.
  log_info("RenderingPipeline", Logging::Rendering, line);
}

void RenderingPipeline::add_rendering_task(const std::shared_ptr<RenderingTask>& task) {
  if (!task) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    trace("add rendering task for " + task->get_path() + "\n");
    // The new task is the one asked, so a class that keeps the default is_same_task is never found
    // to be a duplicate.
    if (current_ && task->is_same_task(*current_)) {
      trace("= active\n");
      return;
    }
    for (const auto& other : pending_) {
      if (task->is_same_task(*other)) {
        trace("= pending\n");
        return;
      }
    }
    trace("=> add\n");
    pending_.push_back(task);
  }
  condition_.notify_one();
}

void RenderingPipeline::request_stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Only the first request sets the time: with the default 3000 ms, a second one 2 s later still
    // leaves the deadline at 3 s.
    if (!stop_requested_) {
      stop_requested_ = true;
      stop_time_ = std::chrono::steady_clock::now();
    }
  }
  condition_.notify_all();
}

bool RenderingPipeline::is_stop_requested() {
  std::lock_guard<std::mutex> guard(mutex_);
  return stop_requested_;
}

bool RenderingPipeline::take_next_task() {
  // Refused tasks keep their places: with A, B, C pending and A locked, B is taken and A, C
  // remain, A being tried first next time.
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    std::shared_ptr<VNLock> lock =
        DataLocker::get_instance().lock(Path((*it)->get_path()), LockMode::Shared, false, "lock:rendering");
    if (!lock->is_held()) continue;
    current_ = *it;
    current_lock_ = lock;
    // Erasing invalidates the iterator, so the search has to end here.
    pending_.erase(it);
    return true;
  }
  return false;
}

void RenderingPipeline::run() {
  for (;;) {
    std::shared_ptr<RenderingTask> task;
    std::shared_ptr<VNLock> lock;
    std::deque<std::shared_ptr<RenderingTask>> dropped;
    {
      std::unique_lock<std::mutex> guard(mutex_);
      for (;;) {
        // A stop alone does not end the loop: what is still queued is rendered or dropped first.
        if (pending_.empty() && stop_requested_) return;
        if (!pending_.empty() && take_next_task()) break;
        if (pending_.empty()) {
          // A wake-up proves nothing by itself, so the conditions are checked again from the top.
          condition_.wait(guard);
          continue;
        }
        // Every pending task is locked by someone else. Lock releases are not
        // announced, so look again after a short pause rather than spin; after
        // stop, give up on them at the deadline so that stop always returns.
        if (stop_requested_ && std::chrono::steady_clock::now() >= stop_time_ + timing_.stop_deadline) {
          // Reached only after a pass in which no lock was granted, so a task whose bundle came
          // free is still rendered past the deadline.
          dropped.swap(pending_);
          break;
        }
        condition_.wait_for(guard, timing_.lock_retry);
      }
      if (dropped.empty()) {
        task = current_;
        lock = current_lock_;
      }
    }
    for (const auto& gone : dropped) gone->on_dropped();
    // No task was taken in a round that dropped some; the next round finds the queue empty and
    // returns, unless more was added.
    if (!task) continue;

    VNErrorPtr error = task->render(backend_);
    // Released on failure too, and before the callbacks, so that their receiver does not meet this
    // lock.
    lock->release();
    if (callbacks_) {
      if (error) callbacks_->on_task_error(task, error);
      else callbacks_->on_task_completed(task);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    // The local task still holds a reference and outlives guard, so a last release destroys the
    // task outside the mutex.
    current_.reset();
    current_lock_.reset();
  }
}

void RenderingPipeline::on_change_operation(const ChangeOperation& op) {
  std::deque<std::shared_ptr<RenderingTask>> dropped;
  if (op.operation == ChangeOperation::will_mark_deleted) {
    std::lock_guard<std::mutex> guard(mutex_);
    Path base(op.path);
    std::deque<std::shared_ptr<RenderingTask>> kept;
    // Splits the queue in order: deleting lib/a drops lib/a and lib/a/x and keeps lib/b. A task
    // already being rendered is not affected.
    for (auto& task : pending_) {
      if (Path(task->get_path()).is_below_or_equal(base)) dropped.push_back(std::move(task));
      else kept.push_back(std::move(task));
    }
    pending_.swap(kept);
  } else if (op.operation == ChangeOperation::path_changed) {
    std::lock_guard<std::mutex> guard(mutex_);
    Path base(op.old_path);
    for (const auto& task : pending_)
      if (Path(task->get_path()).is_below_or_equal(base)) task->on_path_moved(op.old_path, op.path);
  }
  // Outside the mutex: a dropped task may touch its files.
  for (const auto& task : dropped) task->on_dropped();
}

std::vector<std::string> RenderingPipeline::get_pending_paths() {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> paths;
  for (const auto& task : pending_) paths.push_back(task->get_path());
  return paths;
}

bool RenderingPipeline::has_current_task() {
  std::lock_guard<std::mutex> guard(mutex_);
  return current_ != nullptr;
}

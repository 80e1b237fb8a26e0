#pragma once
// The queue of the background rendering pipeline and the worker's loop over
// it: first in, first out, a task waiting while its bundle's "lock:rendering"
// is refused and the tasks behind it going on. Made by the worker thread of
// a BkgRenderingPipeline; it listens to library changes while it lives.
//
// Lock order: this mutex, then the DataLocker's. Rendering, the release of
// "lock:rendering" and the callbacks run without this mutex.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/locks/ChangeOperation.h"

class OpenGLBackend;
class RenderingPipelineCallbacks;
class RenderingTask;
class VNLock;

class RenderingPipeline {
 public:
  // Timing of the waits for refused locks; tests shorten them.
  struct Timing {
    // How long the worker sleeps while every pending task's lock is refused.
    std::chrono::milliseconds lock_retry{50};
    // After stop, how long a task whose bundle stays locked is retried before it is dropped.
    std::chrono::milliseconds stop_deadline{3000};
  };

  // Registers the change listener with the installed image library (if any).
  explicit RenderingPipeline(const std::shared_ptr<OpenGLBackend>& backend);
  RenderingPipeline(const std::shared_ptr<OpenGLBackend>& backend, Timing timing);
  ~RenderingPipeline();
  RenderingPipeline(const RenderingPipeline&) = delete;
  RenderingPipeline& operator=(const RenderingPipeline&) = delete;

  // The results' receiver (not owned; may be null). Before run.
  void set_callbacks(RenderingPipelineCallbacks* callbacks) { callbacks_ = callbacks; }
  // Replaces where the queue's trace lines go (by default the log, category Rendering, level info).
  void set_trace_sink(std::function<void(const std::string&)> sink);

  // Any thread: queues task unless an equal one is active or pending.
  void add_rendering_task(const std::shared_ptr<RenderingTask>& task);
  // The worker's loop; returns once stop was asked and the queue is empty.
  void run();
  // Asks run to finish the queue and return; wakes the worker.
  void request_stop();
  // The library listener: drops or re-targets pending tasks.
  void on_change_operation(const ChangeOperation& op);

  // The paths of the pending tasks, front first.
  std::vector<std::string> get_pending_paths();
  // Whether a task is being rendered.
  bool has_current_task();
  // Whether request_stop was called.
  bool is_stop_requested();

 private:
  void trace(const std::string& line);
  // Under mutex_: the first pending task whose lock is granted, moved to current_.
  bool take_next_task();

  std::shared_ptr<OpenGLBackend> backend_;
  RenderingPipelineCallbacks* callbacks_ = nullptr;
  const Timing timing_;
  std::mutex mutex_;
  std::condition_variable condition_;
  bool stop_requested_ = false;
  std::chrono::steady_clock::time_point stop_time_;
  std::shared_ptr<RenderingTask> current_;
  std::shared_ptr<VNLock> current_lock_;  // the lock of "lock:rendering" on current_'s path
  std::deque<std::shared_ptr<RenderingTask>> pending_;
  std::function<void(const std::string&)> trace_sink_;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener_;
};

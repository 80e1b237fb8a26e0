#pragma once
// A task that holds the pipeline's worker inside its render until released,
// so that the tasks queued meanwhile stay pending.

#include <condition_variable>
#include <mutex>

#include "render/background/RenderingTask.h"
#include "support/TestTime.h"

class GateTask : public RenderingTask {
 public:
  std::string get_path() const override { return "gate"; }
  VNErrorPtr render(const std::shared_ptr<OpenGLBackend>&) override {
    std::unique_lock<std::mutex> guard(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(guard, [&] { return open_; });
    return nullptr;
  }
  // Waits until the worker is inside render; false after 20 s.
  bool wait_inside() {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, scaled(std::chrono::seconds(20)), [&] { return inside_; });
  }
  void open() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool open_ = false;
};

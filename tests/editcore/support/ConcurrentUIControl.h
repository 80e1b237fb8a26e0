#pragma once
// A user-interface control for documents whose render workers and texture
// loaders call it from their own threads: it counts the redraw requests
// under a lock and lets a test wait for them.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "editcore/element/EditCoreUIControl.h"
#include "support/TestTime.h"

class ConcurrentUIControl : public EditCoreUIControl {
 public:
  void needsRedraw(int32_t /*flags*/) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++redraws_;
    }
    changed_.notify_all();
  }
  void issueRendering() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++renderings_;
  }
  int redraws() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return redraws_;
  }
  int renderings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return renderings_;
  }
  // Waits until at least count redraws were asked for; false after 30 seconds.
  bool wait_for_redraws(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, scaled(std::chrono::seconds(30)), [&] { return redraws_ >= count; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int redraws_ = 0;
  int renderings_ = 0;
};

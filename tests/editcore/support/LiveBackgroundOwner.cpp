/*
 * Counts redraw requests under a mutex and wakes waiters after each one; wait_for_redraws compares
 * the running total, so requests made before the call count too.
 */
#include "editcore/support/LiveBackgroundOwner.h"

#include <chrono>

#include "support/TestTime.h"

void LiveBackgroundOwner::needsRedraw(int) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++redraws_;
  }
  changed_.notify_all();
}

int64_t LiveBackgroundOwner::redraws() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return redraws_;
}

bool LiveBackgroundOwner::wait_for_redraws(int64_t n) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, scaled(std::chrono::seconds(30)), [&] { return redraws_ >= n; });
}

#include "cloud/oauth/ReplyLatch.h"

void ReplyLatch::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return done_; });
}

void ReplyLatch::signal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  cv_.notify_all();
}

void ReplyLatch::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = false;
}

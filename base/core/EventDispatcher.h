#pragma once
// A list of listener functions held by weak reference: each listener keeps its
// function alive itself, and an expired one is skipped and forgotten.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/core/CrashLog.h"

template <typename... Args>
class EventDispatcher {
 public:
  using Listener = std::function<void(Args...)>;

  // Appends a listener; it is called for as long as its owner keeps it.
  void add_listener(const std::weak_ptr<Listener>& listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.push_back(listener);
  }

  // Calls every live listener in order, on this thread. The list is not
  // locked during the calls, so a listener may add listeners.
  void dispatch(Args... args) {
    std::vector<std::shared_ptr<Listener>> alive;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::weak_ptr<Listener>> kept;
      for (const auto& w : listeners_) {
        if (auto l = w.lock()) {
          alive.push_back(std::move(l));
          kept.push_back(w);
        }
      }
      listeners_.swap(kept);
    }
    for (const auto& l : alive) {
      try {
        (*l)(args...);
      } catch (const UILayerException& e) {
        crash_log_exception("EventDispatcher::dispatch", e);
      }
    }
  }

  // The number of listeners not yet found expired.
  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return listeners_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Listener>> listeners_;
};

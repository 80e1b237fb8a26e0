#pragma once
// A list of listener functions held by weak reference: each subscriber keeps
// its function alive itself and unsubscribes by dropping it. Emissions are
// re-entrant: a listener may subscribe, unsubscribe or emit the same list.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <typename Signature>
class EventDispatcher;

template <typename... Args>
class EventDispatcher<void(Args...)> {
 public:
  using Listener = std::function<void(Args...)>;

  // Appends a listener; it is called for as long as its owner keeps it.
  // Allowed at any time, also from inside an emission.
  void add_listener(const std::weak_ptr<Listener>& listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.push_back(listener);
  }

  // Wraps the function in a new shared listener, appends it and returns the
  // handle; the subscription lasts while the handle (or a copy) exists.
  std::shared_ptr<Listener> subscribe(Listener function) {
    auto handle = std::make_shared<Listener>(std::move(function));
    add_listener(handle);
    return handle;
  }

  // Calls every live listener once, in list order, on this thread. Listeners
  // appended meanwhile wait for the next emission. Expired entries are removed
  // when the outermost emission ends. A listener's exception (also the
  // bad_function_call of an empty function) ends the emission and reaches the
  // caller unchanged; nothing is removed then. The list's lock is never held
  // while a listener runs. (Named dispatch because Qt defines emit.)
  void dispatch(Args... args) {
    dispatch_through([](Listener& listener, Args... a) { listener(a...); }, args...);
  }

  // Like dispatch, but each live listener is called as call(listener, args...),
  // so that the caller can deal with what one listener throws and go on with
  // the next; what call lets through ends the emission as above.
  template <typename Call>
  void dispatch_through(Call&& call, Args... args) {
    size_t count;
    std::shared_ptr<Listener> listener;
    {
      // The first listener is taken under the same lock: most lists hold one.
      std::lock_guard<std::mutex> lock(mutex_);
      ++emit_depth_;
      count = listeners_.size();
      if (count > 0) listener = listeners_[0].lock();
    }
    DepthGuard guard{*this};
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) {
        // Entries are only removed at depth 0, so index i is still ours.
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listeners_[i].lock();
      }
      if (listener) call(*listener, args...);
      listener.reset();
    }
    guard.completed = true;
  }

  // The number of entries, expired ones not yet removed included.
  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return listeners_.size();
  }

  // The number of emissions of this list running now.
  int get_emit_depth() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return emit_depth_;
  }

 private:
  // Lowers the depth however the emission ends; only a completed outermost
  // emission sweeps the expired entries.
  struct DepthGuard {
    EventDispatcher& owner;
    bool completed = false;
    ~DepthGuard() {
      std::lock_guard<std::mutex> lock(owner.mutex_);
      if (--owner.emit_depth_ > 0 || !completed) return;
      auto& l = owner.listeners_;
      size_t kept = 0;
      for (size_t i = 0; i < l.size(); ++i)
        if (!l[i].expired()) {
          if (kept != i) l[kept] = std::move(l[i]);
          ++kept;
        }
      l.resize(kept);
    }
  };

  // Guards the list and the depth; the image library's listeners are called
  // on whichever thread made a change.
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Listener>> listeners_;
  int emit_depth_ = 0;
};

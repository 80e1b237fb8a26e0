#pragma once
// A listener list whose entries pair a function with the subscriber's
// EventConsumer: the subscriber owns its subscription through the consumer,
// and destroying either side detaches the other. One thread only (no lock).
// Emissions are re-entrant: a listener may subscribe, unsubscribe, destroy
// a consumer or emit the same list.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "base/core/EventConsumerBase.h"
#include "base/core/EventDispatcher2Base.h"

template <typename Signature>
class EventDispatcher2;

template <typename... Args>
class EventDispatcher2<void(Args...)> : public EventDispatcher2Base {
 public:
  using Function = std::function<void(Args...)>;

  EventDispatcher2() = default;
  EventDispatcher2(const EventDispatcher2&) = delete;
  EventDispatcher2& operator=(const EventDispatcher2&) = delete;
  // Tells every consumer still subscribed that the list is gone.
  ~EventDispatcher2() override {
    for (auto& entry : entries_)
      if (entry.consumer) {
        EventConsumerBase* consumer = entry.consumer;
        entry.consumer = nullptr;
        consumer->dispatcher_destroyed();
      }
  }

  // Appends function as an entry of consumer, which learns this dispatcher.
  // Allowed inside an emission; the new entry waits for the next one.
  void subscribe(EventConsumerBase& consumer, Function function) {
    consumer.set_dispatcher(this);
    entries_.push_back(Entry{std::move(function), &consumer});
  }

  // Calls, in order, the entries present when it began whose consumer is
  // still subscribed. A listener's exception (also the bad_function_call of
  // an empty function) ends the emission and reaches the caller, with the
  // depth restored and nothing erased. (Named dispatch because Qt defines emit.)
  void dispatch(Args... args) {
    const std::size_t count = entries_.size();
    ++emit_depth_;
    try {
      for (std::size_t i = 0; i < count; ++i) {
        // A listener may append entries and so move the vector: call a copy.
        if (!entries_[i].consumer) continue;
        Function function = entries_[i].function;
        function(args...);
      }
    } catch (...) {
      --emit_depth_;
      throw;
    }
    if (--emit_depth_ == 0) erase_removed();
  }

  // Clears the consumer of every entry of consumer; they are skipped from now
  // on and erased at the end of the outermost emission running, or at once
  // when none runs.
  void remove_consumer(EventConsumerBase* consumer) override {
    for (auto& entry : entries_)
      if (entry.consumer == consumer) entry.consumer = nullptr;
    if (emit_depth_ == 0) erase_removed();
  }

  // The number of entries, removed ones not yet erased included.
  std::size_t size() const { return entries_.size(); }
  // The number of emissions of this list running now.
  int get_emit_depth() const { return emit_depth_; }

 private:
  struct Entry {
    Function function;
    EventConsumerBase* consumer;  // null once removed
  };

  void erase_removed() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].consumer) {
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
      }
    entries_.resize(kept);
  }

  std::vector<Entry> entries_;
  int emit_depth_ = 0;
};

/*
 * Keeps the consumer's link to its dispatcher consistent, whichever side ends it.
 */
#include "base/core/EventConsumer.h"

#include "base/core/EventDispatcher2Base.h"

EventConsumer::~EventConsumer() { unsubscribe(); }

void EventConsumer::set_dispatcher(EventDispatcher2Base* dispatcher) {
  if (dispatcher_ && dispatcher_ != dispatcher) dispatcher_->remove_consumer(this);
  dispatcher_ = dispatcher;
}

void EventConsumer::dispatcher_destroyed() { dispatcher_ = nullptr; }

void EventConsumer::unsubscribe() {
  EventDispatcher2Base* dispatcher = dispatcher_;
  // Cleared before the call, so the consumer already counts as unsubscribed while its entries are
  // removed.
  dispatcher_ = nullptr;
  if (dispatcher) dispatcher->remove_consumer(this);
}

#pragma once
// The handle a subscriber keeps for one EventDispatcher2 subscription: while
// it lives the subscriber's function is called; destroying it ends the
// subscription, and a dispatcher that goes first tells it so. Not copyable:
// the dispatcher knows it by address.

#include "base/core/EventConsumerBase.h"

class EventConsumer : public EventConsumerBase {
 public:
  EventConsumer() = default;
  EventConsumer(const EventConsumer&) = delete;
  EventConsumer& operator=(const EventConsumer&) = delete;
  // Removes its entries from the dispatcher it is subscribed to.
  ~EventConsumer() override;

  // Stores the dispatcher; a different dispatcher subscribed before loses
  // this consumer's entries, so that one consumer serves one dispatcher.
  void set_dispatcher(EventDispatcher2Base* dispatcher) override;
  // Forgets the dispatcher without telling it.
  void dispatcher_destroyed() override;
  // Ends the subscription now; the consumer can subscribe again later.
  void unsubscribe();

  // The dispatcher subscribed to, or null.
  EventDispatcher2Base* get_dispatcher() const { return dispatcher_; }

 private:
  EventDispatcher2Base* dispatcher_ = nullptr;
};

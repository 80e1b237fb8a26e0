#pragma once
// The subscriber's side of an EventDispatcher2 subscription, as the
// dispatcher sees it.

class EventDispatcher2Base;

class EventConsumerBase {
 public:
  virtual ~EventConsumerBase() = default;
  // Called by a dispatcher when it takes an entry of this consumer.
  virtual void set_dispatcher(EventDispatcher2Base* dispatcher) = 0;
  // Called by a dispatcher that is being destroyed.
  virtual void dispatcher_destroyed() = 0;
};

#pragma once
// What a consumer needs of the dispatcher it is subscribed to, whatever the
// dispatcher's signature.

class EventConsumerBase;

class EventDispatcher2Base {
 public:
  virtual ~EventDispatcher2Base() = default;
  // Stops calling every entry of consumer; the entries are erased when the
  // next outermost emission ends (or with the dispatcher).
  virtual void remove_consumer(EventConsumerBase* consumer) = 0;
};

#pragma once
// The completion of one request, waited for by the thread that asked for it
// and signalled once by the reply handler on the GUI thread.
#include <condition_variable>
#include <mutex>

class ReplyLatch {
 public:
  // Blocks until signal has run (returns at once when it already has).
  void wait();
  // Marks the request done and wakes every waiter.
  void signal();
  // Makes the latch wait again, for the next request of an operation.
  void reset();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
};

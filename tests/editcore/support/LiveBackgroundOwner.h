#pragma once
// A TestBackgroundOwner for live backgrounds: redraw requests may come from
// a camera's delivery thread, so they are counted under a lock and can be
// waited for.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "editcore/support/TestBackgroundOwner.h"

class LiveBackgroundOwner : public TestBackgroundOwner {
 public:
  using TestBackgroundOwner::TestBackgroundOwner;

  // Counts the request (flags are not kept) on any thread.
  void needsRedraw(int flags) override;
  // Redraw requests so far.
  int64_t redraws() const;
  // Waits until at least n requests came; false after 30 seconds without.
  bool wait_for_redraws(int64_t n) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int64_t redraws_ = 0;
};

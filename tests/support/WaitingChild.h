#pragma once
// A forked child that only waits until this object goes: the process id of a
// live process, for the tests of what a dead writer's temporaries are.

#include <sys/types.h>

class WaitingChild {
 public:
  // Forks the child; pid() stays -1 when the fork fails.
  WaitingChild();
  // Lets the child end and reaps it.
  ~WaitingChild();
  WaitingChild(const WaitingChild&) = delete;
  WaitingChild& operator=(const WaitingChild&) = delete;

  // The child's process id, -1 without a child.
  pid_t pid() const { return pid_; }

 private:
  int fds_[2] = {-1, -1};
  pid_t pid_ = -1;
};

#pragma once
// Runs a piece of a test in a forked child whose address space may grow by a
// bounded amount and whose run time is bounded, so that a regression towards
// unbounded memory, time or stack fails the test instead of the machine.

#include <cstddef>
#include <functional>

// The outcome of run_limited.
struct LimitedChildResult {
  bool exited = false;  // the child ended through _exit (else a signal or a failed fork)
  int code = -1;        // body's result when exited
  int signal = 0;       // the signal that ended the child, else 0
};

// Runs body in a child that may map at most extra_bytes beyond what the
// process holds at the fork and is killed after seconds; body's result (0 to
// 127) becomes the child's exit code.
LimitedChildResult run_limited(std::size_t extra_bytes, unsigned seconds, const std::function<int()>& body);

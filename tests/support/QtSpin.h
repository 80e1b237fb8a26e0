#pragma once
// Runs the calling thread's Qt event loop until done() says so; a generous
// guard ends the loop so that a fault shows as a failure instead of a hang.
// guard_ms is meant for a fast idle machine: it is scaled by the test time
// factor (support/TestTime.h), and so is a pause (done never true).
// Returns whether done() said so before the guard ended the loop.

#include <functional>

bool spin_until(const std::function<bool()>& done, int guard_ms = 20000);

// Delivers posted events (queued signals among them) round after round, so
// that a chain of queued reports runs to its end without waiting for time.
// Timers are not waited for.
void drain_posted_events(int rounds = 200);

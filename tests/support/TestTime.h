#pragma once
// The tests' deadlines and pauses, scaled to the machine: a slow or busy
// machine, or a sanitizer build, takes longer for the same work.
// VINDRAL_TEST_TIME_FACTOR (set by scripts/test from the cores and the
// sanitizer) says by how much; unset or below 1, the factor is 1.

#include <chrono>
#include <functional>

// The factor by which the tests' deadlines grow (at least 1).
double test_time_factor();
// ms, a time in milliseconds meant for a fast idle machine, scaled by
// test_time_factor().
int scaled_ms(int ms);
// A duration meant for a fast idle machine, scaled by test_time_factor().
std::chrono::milliseconds scaled(std::chrono::milliseconds duration);
// Asks done() every few milliseconds, without an event loop, until it is
// true or limit (meant for a fast idle machine, scaled) has passed; returns
// done()'s last answer.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Spins for us microseconds without sleeping: a child that is to be killed at
// a random point of its work is then at work, not asleep, when the signal comes.
void wait_microseconds(long us);

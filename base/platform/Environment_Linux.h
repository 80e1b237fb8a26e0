#pragma once
// The Environment's answers that come straight from the operating system.

#include <time.h>

#include <functional>
#include <string>
#include <utility>

#include "base/platform/Environment.h"

class Environment_Linux : public Environment {
 public:
  // nanosleep(2)'s signature: the interval, and what a signal left of it.
  using SleepCall = std::function<int(const timespec* interval, timespec* left)>;

  // The real nanosleep, or sleep (a test's) in its place.
  explicit Environment_Linux(SleepCall sleep = &::nanosleep) : sleep_(std::move(sleep)) {}

  // The node name of uname(2), or "unknown" when uname fails.
  std::string get_host_name() override;
  // One nanosleep of ms milliseconds; a signal ends it early. ms <= 0 returns at once.
  void sleep_ms(int ms) override;

  // The interval one sleep of ms milliseconds asks for (seconds and nanoseconds).
  static timespec sleep_interval(int ms);

 private:
  SleepCall sleep_;
};

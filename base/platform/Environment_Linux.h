#pragma once
// The Environment's answers that come straight from the operating system.

#include <time.h>

#include <string>

#include "base/platform/Environment.h"

class Environment_Linux : public Environment {
 public:
  // The node name of uname(2), or "unknown" when uname fails.
  std::string get_host_name() override;
  // One nanosleep of ms milliseconds; a signal ends it early. ms <= 0 returns at once.
  void sleep_ms(int ms) override;

  // The interval one sleep of ms milliseconds asks for (seconds and nanoseconds).
  static timespec sleep_interval(int ms);
};

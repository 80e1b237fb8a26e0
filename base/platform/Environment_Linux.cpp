#include "base/platform/Environment_Linux.h"

#include <sys/utsname.h>

std::string Environment_Linux::get_host_name() {
  struct utsname names {};
  if (uname(&names) != 0) return "unknown";
  return std::string(names.nodename);
}

timespec Environment_Linux::sleep_interval(int ms) {
  timespec t{};
  if (ms <= 0) return t;
  t.tv_sec = ms / 1000;
  t.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  return t;
}

void Environment_Linux::sleep_ms(int ms) {
  if (ms <= 0) return;
  const timespec t = sleep_interval(ms);
  // A signal ends the sleep early (EINTR), which is what a caller asks for.
  (void)sleep_(&t, nullptr);
}

#pragma once
// The process's own memory figures from /proc/self/status.
#include <cstdlib>
#include <fstream>
#include <string>

// A value in kB of /proc/self/status ("VmRSS", "VmHWM"); 0 when unreadable.
inline double status_kb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1);
  return 0;
}

// Sets the peak resident size back to the current one.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

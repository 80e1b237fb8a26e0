#include "base/core/CrashLogContext.h"

#include "base/core/CrashLog.h"

#include <utility>

CrashLogContext::CrashLogContext(const std::string& line) : depth_(crash_log_push_context(line)) {}

CrashLogContext::CrashLogContext(std::function<std::string()> compose)
    : depth_(crash_log_push_context(std::move(compose))) {}

CrashLogContext::~CrashLogContext() {
  if (depth_ >= 0) {
    crash_log_pop_context(depth_);
    depth_ = -1;
  }
}

void CrashLogContext::add(const std::string& line) {
  const int i = crash_log_push_context(line);
  if (i < 0) return;  // nothing stored, nothing to drop
  if (depth_ < 0 || i < depth_) depth_ = i;
}

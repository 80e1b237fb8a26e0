#pragma once
// Scope guard for context lines of crash-log reports made on this thread.

#include <functional>
#include <string>

class CrashLogContext {
 public:
  // Pushes line; its index becomes the depth this guard restores.
  explicit CrashLogContext(const std::string& line);
  // Pushes a line that compose makes only when a report needs it; compose
  // must stay callable while the guard lives.
  explicit CrashLogContext(std::function<std::string()> compose);
  // Drops every line pushed since this guard's first one.
  ~CrashLogContext();
  CrashLogContext(const CrashLogContext&) = delete;
  CrashLogContext& operator=(const CrashLogContext&) = delete;

  // Pushes a further line, dropped with the guard.
  void add(const std::string& line);
  // The depth to restore, -1 when the guard has nothing to drop.
  int get_depth() const { return depth_; }

 private:
  int depth_ = -1;
};

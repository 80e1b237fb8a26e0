#pragma once
// The dimension string's soft assertion reports: "assertion failed: ", the
// source path the reports have always named, ":", the line number, " " and
// the detail, under the tag "GDimString". Execution goes on.

#include <string>

#include "base/core/CrashLog.h"

inline void dimstring_report(int line, const std::string& detail) {
  crash_log_message("GDimString",
                    "assertion failed: editcore/editor/gelements/GDimString:" + std::to_string(line) + " " + detail);
}

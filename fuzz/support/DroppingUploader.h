#pragma once
// A crash-log uploader that drops everything, so that fuzzed inputs which
// log problems neither print nor keep them.
#include <string>
#include <vector>

#include "base/core/CrashLogUploader.h"

class DroppingUploader : public CrashLogUploader {
 public:
  void upload_message(const std::string&, const std::string&, const std::string&) override {}
  void upload_data(const std::string&, const std::string&, const std::string&) override {}
  void upload_exception(const std::string&, const std::string&, const std::string&,
                        const std::vector<std::string>&) override {}
  int begin_trace(const std::string&, const std::string&) override { return -1; }
  void trace_step(int, const std::string&, const std::string&) override {}
  void end_trace(int) override {}
};

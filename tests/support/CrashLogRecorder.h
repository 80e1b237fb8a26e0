#pragma once
// A crash-log uploader for tests: installs itself, records every report and
// removes itself again at the end of the scope. A subclass that is destroyed
// while other threads report removes itself in its own destructor first.

#include <mutex>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"

class CrashLogRecorder : public CrashLogUploader {
 public:
  enum class Kind { message, data, exception, trace_begin, trace_step, trace_end };
  struct Report {
    Kind kind;
    std::string tag;
    std::string context;
    std::string payload;  // message, data, exception message or trace text
    std::vector<std::string> stack_trace;
    int trace_id = -1;
  };

  CrashLogRecorder() { set_crash_log_uploader(this); }
  ~CrashLogRecorder() override { remove_crash_log_uploader(this); }

  void upload_message(const std::string& tag, const std::string& context, const std::string& message) override;
  void upload_data(const std::string& tag, const std::string& context, const std::string& data) override;
  void upload_exception(const std::string& tag, const std::string& context, const std::string& message,
                        const std::vector<std::string>& stack_trace) override;
  int begin_trace(const std::string& tag, const std::string& text) override;
  void trace_step(int trace_id, const std::string& tag, const std::string& text) override;
  void end_trace(int trace_id) override;

  // A copy of the reports so far, oldest first.
  std::vector<Report> reports() const;
  // The number of reports so far.
  std::size_t count() const;
  // Forgets the reports so far.
  void clear();
  // True when a report with this tag was made.
  bool has_tag(const std::string& tag) const;

 private:
  void add(Report r);
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
  int next_trace_ = 1;
};

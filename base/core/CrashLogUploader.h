#pragma once
// Where crash-log reports go. The front end (base/core/CrashLog.h) calls one
// installed uploader while it holds the reporter mutex, so an implementation
// must take the report and return at once: queue it (bounded) and send it from
// elsewhere, never wait for the network or the disk on the reporting thread.
// An uploader that may be installed calls remove_crash_log_uploader(this) at
// the start of its destructor, so that no report reaches a half-destroyed object.

#include <string>
#include <vector>

class CrashLogUploader {
 public:
  virtual ~CrashLogUploader() = default;

  // A text report: tag names the channel and place, context is the calling
  // thread's context lines joined by "\n", message the description.
  virtual void upload_message(const std::string& tag, const std::string& context,
                              const std::string& message) = 0;
  // A data report; data is a JSON text.
  virtual void upload_data(const std::string& tag, const std::string& context,
                           const std::string& data) = 0;
  // A caught exception with its message and stack-trace lines in order.
  virtual void upload_exception(const std::string& tag, const std::string& context,
                                const std::string& message,
                                const std::vector<std::string>& stack_trace) = 0;
  // Starts a trace; returns its id, or -1 without trace support.
  virtual int begin_trace(const std::string& tag, const std::string& text) = 0;
  // Adds a step to a trace; ignored without trace support.
  virtual void trace_step(int trace_id, const std::string& tag, const std::string& text) = 0;
  // Ends a trace; ignored without trace support.
  virtual void end_trace(int trace_id) = 0;
};

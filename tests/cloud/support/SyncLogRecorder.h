#pragma once
// The installed logger while it exists, with the sync category enabled: it
// keeps the error lines as "tag] text", the information lines apart in the
// same form, and the file attachments as "file tag] text name" with their
// source files.
#include <string>
#include <vector>

#include "base/logging/Logging.h"

class SyncLogRecorder : public Logging {
 public:
  SyncLogRecorder();
  ~SyncLogRecorder() override;
  SyncLogRecorder(const SyncLogRecorder&) = delete;
  SyncLogRecorder& operator=(const SyncLogRecorder&) = delete;

  void log_info(const std::string& tag, int category, const std::string& text) override;
  void log_error(const std::string& tag, int category, const std::string& text) override;
  void log_with_file(int level, int category, const std::string& tag, const std::string& text,
                     const std::string& source, const std::string& name) override;

  std::vector<std::string> lines;       // in logging order
  std::vector<std::string> info_lines;  // likewise
  std::vector<std::string> sources;  // the attached files, in order
};

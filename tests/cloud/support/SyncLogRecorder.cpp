#include "cloud/support/SyncLogRecorder.h"

SyncLogRecorder::SyncLogRecorder() {
  set_category_enabled(Logging::Sync, true);
  set_logging(this);
}

SyncLogRecorder::~SyncLogRecorder() { set_logging(nullptr); }

void SyncLogRecorder::log_info(const std::string& tag, int, const std::string& text) {
  info_lines.push_back(tag + "] " + text);
}

void SyncLogRecorder::log_error(const std::string& tag, int, const std::string& text) {
  lines.push_back(tag + "] " + text);
}

void SyncLogRecorder::log_with_file(int, int, const std::string& tag, const std::string& text,
                                    const std::string& source, const std::string& name) {
  lines.push_back("file " + tag + "] " + text + " " + name);
  sources.push_back(source);
}

#pragma once
// A logger that keeps the whole log in one file, "log.txt" in a "logging"
// directory under Qt's application data location, bounded by its number of
// lines: when the count reaches the maximum, only the newest lines are kept.
// Categories are left to the front end; attachments are dropped.

#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include "base/logging/Logging.h"
#include "base/core/VNResult.h"

class Logging_Qt : public Logging {
 public:
  // Seconds since the Unix epoch.
  using Clock = std::function<int64_t()>;

  // A trim keeps the newest keep_count lines and happens when the file holds
  // max_line_count lines; max_line_count is raised to keep_count + 3 when smaller.
  explicit Logging_Qt(int keep_count = 10000, int max_line_count = 20000);
  // Closes the file.
  ~Logging_Qt() override;

  // Creates the directory (its parent must exist) and continues log.txt, or
  // creates it (mode 0600) with its header. A file that cannot be opened is an error.
  VNResult<void> open();
  // A line with the label " DEBUG [".
  void log_info(const std::string& tag, int category, const std::string& text) override;
  // A line with the label " ERROR [".
  void log_error(const std::string& tag, int category, const std::string& text) override;
  // A line with the label " ASSERT [".
  void log_assert(const std::string& tag, int category, const std::string& text) override;

  // The log file's path (empty before open).
  std::string get_path() const { return path_; }
  // Replaces the clock (tests).
  void set_clock(Clock clock);
  // The complete lines (ended by a line feed) of the file at path; 0 when it cannot be read.
  static int count_lines(const std::string& path);

 private:
  void write_line(const char* label, const std::string& tag, const std::string& text);
  void write_header(std::ostream& out);
  void trim();

  std::mutex mutex_;
  std::string path_;
  std::ofstream stream_;
  int keep_count_;
  int max_line_count_;
  int line_count_ = 0;
  Clock clock_;
};

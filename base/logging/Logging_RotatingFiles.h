#pragma once
// The logger the system installs: text lines in files "log." + creation second
// in one directory, a new file once the current one has passed a size limit,
// attachments beside the log, clean-up of old files and ZIP archives of the
// recent ones. Files are created with mode 0600.

#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "base/logging/Logging.h"
#include "base/core/VNResult.h"

class Logging_RotatingFiles : public Logging {
 public:
  // Seconds since the Unix epoch.
  using Clock = std::function<int64_t()>;

  // Reads the system clock until set_clock replaces it.
  Logging_RotatingFiles();
  ~Logging_RotatingFiles() override;

  void log_info(const std::string& tag, int category, const std::string& text) override;
  void log_error(const std::string& tag, int category, const std::string& text) override;
  void log_assert(const std::string& tag, int category, const std::string& text) override;
  void log_with_file(int level, int category, const std::string& tag, const std::string& text,
                     const std::string& source, const std::string& name) override;
  void log_with_data(int level, int category, const std::string& tag, const std::string& text,
                     const std::vector<uint8_t>& data, const std::string& name) override;

  // Continues the newest log file of directory, or starts one with a header.
  // A directory that cannot be listed, or a log file that cannot be created or
  // opened for appending, is an error; the directory is remembered anyway.
  VNResult<void> open(const std::string& directory);
  // Deletes the files older than max_age seconds (never the newest log file) and "device.txt".
  void delete_old_files();
  // Writes "logs-F-T.zip" (T now, F = T - seconds) into target_directory with the
  // log files and attachments of that period and "device.txt"; its path.
  VNResult<std::string> create_log_archive(const std::string& target_directory, int seconds);
  // The log directory given to open.
  std::string get_directory() const { return directory_; }
  // The header writer becomes write_log_session_header.
  void use_default_header();

  // The files of the log directory older than the cut-off now - limit_seconds
  // (newer: not older), "device.txt" always. The cut-off never passes the
  // newest log file. Empty when the directory cannot be listed.
  std::vector<std::string> select_files(bool newer, int64_t limit_seconds);
  // Replaces the clock (tests).
  void set_clock(Clock clock);

  // Settings assigned before open: files older than this many seconds are deleted.
  int64_t max_age = 259200;
  // A file that has grown past this many bytes is followed by a new one.
  uint64_t max_file_size = 1048576;
  // Writes the first lines of each new file and of "device.txt"; may be empty.
  std::function<void(std::ostream&)> header_writer;

 private:
  void write_line(int level, int category, const std::string& tag, const std::string& text);
  void write_formatted(const std::string& line);
  VNErrorPtr start_new_file();
  VNErrorPtr open_stream(const std::string& path, bool append);
  std::string free_attachment_name(const std::string& name);
  // Stores an attachment under a free name through store (true on success) and
  // logs text with that name, or with failure_name when storing failed.
  void log_with_attachment(int level, int category, const std::string& tag, const std::string& text,
                           const std::string& name, const std::function<bool(const std::string&)>& store,
                           const char* failure_name);
  void write_device_file();
  int64_t now() const { return clock_(); }

  std::mutex mutex_;
  std::mutex attachment_mutex_;
  std::string directory_;
  std::ofstream stream_;
  bool stream_open_ = false;
  uint64_t bytes_written_ = 0;
  Clock clock_;
};

#pragma once
// The system's diagnostic log: the logger interface with its enabled
// categories, and the front end through which the rest of the system logs
// into the one installed logger.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class Logging {
 public:
  // Levels of a line.
  enum Level { Info = 0, Warn = 1, Error = 2, Assert = 3 };
  // Categories; Sync, File and Bluetooth have a label of their own.
  // Rendering holds the background rendering's debug traces, which the
  // program does not enable.
  enum Category { Sync = 1, Rendering = 2, File = 3, Bluetooth = 4 };

  // Nothing is enabled after construction.
  Logging() = default;
  // Uninstalls the object when it is still the installed logger.
  virtual ~Logging();

  // One line of text (no line feed) at level Info; does nothing here.
  virtual void log_info(const std::string& tag, int category, const std::string& text);
  // One line at level Error; does nothing here.
  virtual void log_error(const std::string& tag, int category, const std::string& text);
  // One line at level Assert; does nothing here.
  virtual void log_assert(const std::string& tag, int category, const std::string& text);
  // Stores a copy of the file at source as attachment `name` and logs a line
  // naming it; does nothing here.
  virtual void log_with_file(int level, int category, const std::string& tag, const std::string& text,
                             const std::string& source, const std::string& name);
  // Stores the bytes as attachment `name` and logs a line naming it; does nothing here.
  virtual void log_with_data(int level, int category, const std::string& tag, const std::string& text,
                             const std::vector<uint8_t>& data, const std::string& name);

  // True when the category is enabled.
  bool is_category_enabled(int category) const;
  // Enables or disables a category; a wish equal to the current state changes nothing.
  void set_category_enabled(int category, bool enabled);

 private:
  std::vector<int> enabled_categories_;
};

// Installs the logger (not owned; null uninstalls). Before other threads log.
void set_logging(Logging* logging);
// The installed logger, or null.
Logging* get_logging();

// Each line of text to the installed logger's log_info, when its category is enabled.
void log_info(const std::string& tag, int category, const std::string& text);
// Each line to log_error.
void log_error(const std::string& tag, int category, const std::string& text);
// Each line to log_assert.
void log_assert(const std::string& tag, int category, const std::string& text);

// Appends a line to the extra lines of every log header. Only during start-up.
void add_log_header_line(const std::string& line);
// Writes the header lines: version, platform, the active user, the extra lines.
void write_log_session_header(std::ostream& out);
// Deletes the files named "logs-" ... ".zip" (any case of ".zip") in directory; failures are ignored.
void delete_log_archives(const std::string& directory);

// text cut at line feeds; an empty line becomes "."; no line after a final line feed.
std::vector<std::string> split_log_lines(const std::string& text);
// The local time of `seconds` (since the Unix epoch) as YY/MM/DD hh:mm:ss,
// the year without leading zero.
std::string format_log_time(int64_t seconds);
// One log line with its line feed: the local time of `seconds` (since the Unix
// epoch) as YY/MM/DD hh:mm:ss, the level and category labels, tag, "] ", text.
std::string format_log_line(int64_t seconds, int level, int category, const std::string& tag,
                            const std::string& text);
// The number after the last "." of name when all the rest of the name is that number; 0 otherwise.
uint64_t log_file_number(const std::string& name);
// True for names starting "log" with a number greater than 0 that do not end with ".zip" in any case.
bool is_log_file_name(const std::string& name);

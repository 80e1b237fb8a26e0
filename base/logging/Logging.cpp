/*
 * Passes log calls to the one installed logger and supplies the text helpers for writing log
 * files. A free function such as log_info loads the installed pointer, drops the message if there
 * is no logger or its category is disabled, and otherwise hands over the text line by line. The
 * logger is not owned here; its destructor uninstalls it. The Logging methods that receive lines
 * have empty bodies in this base class. The remaining functions build the session header and the
 * formatted lines, recognise numbered log files and delete zipped archives.
 */
#include "base/logging/Logging.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/core/AppConfig.h"
#include "base/core/BasePreferences.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"

namespace {

std::atomic<Logging*> g_logging{nullptr};

// A function-local static exists from its first use, so header lines can be added even while other
// files' static objects are being constructed.
std::vector<std::string>& extra_header_lines() {
  static std::vector<std::string> lines;
  return lines;
}

// The label ends with an opening bracket that format_log_line closes after the tag.
const char* level_label(int level) {
  switch (level) {
    case Logging::Info:
      return " INFO [";
    case Logging::Warn:
      return " WARN [";
    case Logging::Error:
      return " ERROR [";
    case Logging::Assert:
      return " ASSERT [";
    default:
      return "";
  }
}

const char* category_label(int category) {
  switch (category) {
    case Logging::Sync:
      return "SYNC][";
    case Logging::File:
      return "FILE][";
    case Logging::Bluetooth:
      return "BT][";
    default:
      return "";
  }
}

template <typename Call>
void to_installed(int category, const std::string& text, Call call) {
  // The pointer is loaded once, so the category check and all lines of one text go to the same
  // logger even if another is installed meanwhile.
  Logging* logging = g_logging.load();
  if (!logging || !logging->is_category_enabled(category)) return;
  for (const auto& line : split_log_lines(text)) call(logging, line);
}

}  // namespace

Logging::~Logging() {
  Logging* self = this;
  // Clears the pointer only while it still names this object, so destroying a replaced logger
  // leaves its successor installed. The exchange needs a local variable because it overwrites the
  // expected value on failure.
  g_logging.compare_exchange_strong(self, nullptr);
}

void Logging::log_info(const std::string&, int, const std::string&) {}
void Logging::log_error(const std::string&, int, const std::string&) {}
void Logging::log_assert(const std::string&, int, const std::string&) {}
void Logging::log_with_file(int, int, const std::string&, const std::string&, const std::string&,
                            const std::string&) {}
void Logging::log_with_data(int, int, const std::string&, const std::string&, const std::vector<uint8_t>&,
                            const std::string&) {}

bool Logging::is_category_enabled(int category) const {
  return std::find(enabled_categories_.begin(), enabled_categories_.end(), category) != enabled_categories_.end();
}

void Logging::set_category_enabled(int category, bool enabled) {
  // Leaving when nothing changes keeps each category in the list at most once, however often it is
  // enabled.
  if (is_category_enabled(category) == enabled) return;
  if (enabled) {
    enabled_categories_.push_back(category);
  } else {
    enabled_categories_.erase(std::remove(enabled_categories_.begin(), enabled_categories_.end(), category),
                              enabled_categories_.end());
  }
}

void set_logging(Logging* logging) { g_logging.store(logging); }

Logging* get_logging() { return g_logging.load(); }

void log_info(const std::string& tag, int category, const std::string& text) {
  to_installed(category, text, [&](Logging* l, const std::string& line) { l->log_info(tag, category, line); });
}

void log_error(const std::string& tag, int category, const std::string& text) {
  to_installed(category, text, [&](Logging* l, const std::string& line) { l->log_error(tag, category, line); });
}

void log_assert(const std::string& tag, int category, const std::string& text) {
  to_installed(category, text, [&](Logging* l, const std::string& line) { l->log_assert(tag, category, line); });
}

void add_log_header_line(const std::string& line) { extra_header_lines().push_back(line); }

void write_log_session_header(std::ostream& out) {
  out << "--- version: " << get_version_string() << "\n";
  out << "--- platform: " << get_platform_name(false) << "\n";
  // The preferences may not exist yet when a session starts; the header is then written with a
  // placeholder for the user.
  auto prefs = BasePreferences::get_instance();
  if (prefs)
    out << "--- user: " << prefs->get_company_active_user() << "\n";
  else
    out << "--- user: <app-prefs uninitialized>\n";
  for (const auto& line : extra_header_lines()) out << "--- " << line << "\n";
}

void delete_log_archives(const std::string& directory) {
  auto files = list_files(Path(directory));
  // A directory that cannot be listed is left alone without a report.
  if (!files.has_value()) return;
  for (const auto& file : files.value()) {
    const std::string name = Path(file).get_last_part();
    // The error is fetched but not used, so the loop goes on to the next archive after a failed
    // deletion.
    if (starts_with(name, "logs-") && ends_with(name, ".zip", true)) delete_file(Path(file)).get_error();
  }
}

std::vector<std::string> split_log_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The text "a\n\nb\n" gives "a", "." and "b": an empty line becomes a dot, and a final newline
  // adds no further line. Empty text gives no lines, so nothing is logged for it.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    lines.push_back(line.empty() ? std::string(".") : std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string format_log_time(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  char stamp[64];
  // Shows local time with the year modulo 100. Only the year is not padded: 2024 appears as 24,
  // 2005 as 5.
  std::snprintf(stamp, sizeof(stamp), "%d/%02d/%02d %02d:%02d:%02d", (local.tm_year + 1900) % 100, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return stamp;
}

std::string format_log_line(int64_t seconds, int level, int category, const std::string& tag,
                            const std::string& text) {
  // Level Info, category File, tag net and text done give " INFO [FILE][net] done" after the time.
  // A category without a label adds nothing, so the tag follows the level's bracket directly.
  std::string line = format_log_time(seconds);
  line += level_label(level);
  line += category_label(category);
  line += tag;
  line += "] ";
  line += text;
  line += '\n';
  return line;
}

// Reads the number after the last dot: "log.12" gives 12. Zero stands for a name without a usable
// number, so a file numbered 0 cannot be told from one.
uint64_t log_file_number(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return 0;
  const std::string digits = name.substr(dot + 1);
  // As std::stoull reads it: leading blanks and a sign are accepted, the
  // number must run to the end of the name.
  const char* begin = digits.c_str();
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an older ERANGE would make a valid
  // number look too large.
  errno = 0;
  const unsigned long long n = std::strtoull(begin, &end, 10);
  // Rejects in turn a suffix without digits, trailing characters as in "12a", and a number too
  // large for the type.
  if (end == begin || *end != '\0' || errno == ERANGE) return 0;
  return n;
}

bool is_log_file_name(const std::string& name) {
  // The number must be above zero, so "log.7" is accepted while "log.0" and "log.txt" are not.
  return starts_with(name, "log") && !ends_with(name, ".zip", true) && log_file_number(name) > 0;
}

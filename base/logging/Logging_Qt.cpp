#include "base/logging/Logging_Qt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include <QStandardPaths>

#include "base/core/AppConfig.h"
#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"

namespace {

VNErrorPtr log_write_error(const std::string& path) {
  auto error = std::make_shared<VNError_Files_CannotWriteFile>(path);
  error->set_cause(errno_error());
  return error;
}

// Creates (or empties) path with mode 0600 without following a link.
bool create_private_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The complete lines of the file; false when it cannot be opened.
bool read_lines(const std::string& path, std::deque<std::string>& lines, size_t keep) {
  std::ifstream in(path);
  if (!in.is_open()) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // the last line had no line feed
    lines.push_back(line);
    if (lines.size() > keep) lines.pop_front();
  }
  return true;
}

}  // namespace

Logging_Qt::Logging_Qt(int keep_count, int max_line_count)
    : keep_count_(std::max(0, keep_count)),
      max_line_count_(std::max(max_line_count, std::max(0, keep_count) + 3)),
      clock_(&now_seconds) {}

Logging_Qt::~Logging_Qt() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stream_.is_open()) stream_.close();
}

void Logging_Qt::set_clock(Clock clock) { clock_ = std::move(clock); }

int Logging_Qt::count_lines(const std::string& path) {
  std::ifstream in(path);
  int count = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;
    ++count;
  }
  return count;
}

void Logging_Qt::write_header(std::ostream& out) {
  out << "--- desktop, version: " << get_version_string() << "\n";
  out << "--- platform: " << get_platform_name(false) << "\n";
  out.flush();
}

VNResult<void> Logging_Qt::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  const Path base(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toUtf8().toStdString());
  const Path directory = base / "logging";
  auto made = ensure_directory(directory, false);
  if (!made.has_value()) return made.get_error();
  // The log names users and paths.
  ::chmod(directory.to_string().c_str(), 0700);
  path_ = join_to_string(directory, "log.txt");
  if (is_regular_file(path_)) {
    line_count_ = count_lines(path_);
    stream_.open(path_, std::ios::out | std::ios::app);
    if (!stream_.is_open()) return log_write_error(path_);
    return VNResult<void>();
  }
  line_count_ = 0;
  if (!create_private_file(path_)) return log_write_error(path_);
  stream_.open(path_, std::ios::out | std::ios::app);
  if (!stream_.is_open()) return log_write_error(path_);
  write_header(stream_);
  line_count_ = 2;
  return VNResult<void>();
}

void Logging_Qt::log_info(const std::string& tag, int, const std::string& text) { write_line(" DEBUG [", tag, text); }

void Logging_Qt::log_error(const std::string& tag, int, const std::string& text) { write_line(" ERROR [", tag, text); }

void Logging_Qt::log_assert(const std::string& tag, int, const std::string& text) {
  write_line(" ASSERT [", tag, text);
}

void Logging_Qt::write_line(const char* label, const std::string& tag, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stream_.is_open() || !stream_.good()) return;
  stream_ << format_log_time(clock_()) << label << tag << "] " << text << '\n';
  ++line_count_;
  trim();
  stream_.flush();
}

void Logging_Qt::trim() {
  if (line_count_ < max_line_count_) return;
  stream_.close();
  std::deque<std::string> kept;
  const bool readable = read_lines(path_, kept, static_cast<size_t>(keep_count_));
  bool rewritten = false;
  if (readable) {
    // The shortened log is written beside the file and replaces it only when
    // complete, so that a failure never loses what was logged.
    const std::string temporary = path_ + ".tmp";
    if (create_private_file(temporary)) {
      std::ofstream out(temporary, std::ios::out | std::ios::app);
      write_header(out);
      for (const auto& line : kept) out << line << '\n';
      out.flush();
      const bool written = out.good();
      out.close();
      rewritten = written && std::rename(temporary.c_str(), path_.c_str()) == 0;
      if (!rewritten) std::remove(temporary.c_str());
    }
  }
  stream_.open(path_, std::ios::out | std::ios::app);
  // Without a rewrite the file stays as it is and the next attempt comes after
  // as many lines as after a trim.
  line_count_ = rewritten ? count_lines(path_) : keep_count_ + 2;
}

#include "base/logging/Logging_RotatingFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/ZipWriter.h"

namespace {

// Names already taken are skipped by counting the second up, so that two
// files begun within one second never overwrite each other.
constexpr int kMaxNameAttempts = 1000;

VNErrorPtr write_error(const std::string& path) {
  auto error = std::make_shared<VNError_Files_CannotWriteFile>(path);
  error->set_cause(errno_error());
  return error;
}

}  // namespace

Logging_RotatingFiles::Logging_RotatingFiles() : clock_(&now_seconds) {}

Logging_RotatingFiles::~Logging_RotatingFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stream_.is_open()) stream_.close();
}

void Logging_RotatingFiles::set_clock(Clock clock) { clock_ = std::move(clock); }

void Logging_RotatingFiles::use_default_header() { header_writer = &write_log_session_header; }

void Logging_RotatingFiles::log_info(const std::string& tag, int category, const std::string& text) {
  write_line(Info, category, tag, text);
}

void Logging_RotatingFiles::log_error(const std::string& tag, int category, const std::string& text) {
  write_line(Error, category, tag, text);
}

void Logging_RotatingFiles::log_assert(const std::string& tag, int category, const std::string& text) {
  write_line(Assert, category, tag, text);
}

void Logging_RotatingFiles::write_line(int level, int category, const std::string& tag, const std::string& text) {
  if (!is_category_enabled(category)) return;
  write_formatted(format_log_line(now(), level, category, tag, text));
}

void Logging_RotatingFiles::write_formatted(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stream_open_ || !stream_.good()) return;
  // When no new file can be begun, the current one goes on: nothing is lost.
  if (bytes_written_ > max_file_size) start_new_file();
  stream_ << line;
  stream_.flush();
  bytes_written_ += line.size();
}

VNErrorPtr Logging_RotatingFiles::open_stream(const std::string& path, bool append) {
  std::ofstream fresh(path, append ? (std::ios::out | std::ios::app) : std::ios::out);
  if (!fresh.is_open()) return write_error(path);
  stream_ = std::move(fresh);
  stream_open_ = true;
  return nullptr;
}

VNErrorPtr Logging_RotatingFiles::start_new_file() {
  const int64_t t = now();
  std::string path;
  int fd = -1;
  for (int i = 0; i < kMaxNameAttempts && fd < 0; ++i) {
    path = join_to_string(Path(directory_), "log." + std::to_string(t + i));
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return write_error(path);
  ::close(fd);
  if (auto error = open_stream(path, true)) return error;
  if (header_writer) header_writer(stream_);
  stream_.flush();
  bytes_written_ = 0;
  if (!stream_.good()) return write_error(path);
  return nullptr;
}

VNResult<void> Logging_RotatingFiles::open(const std::string& directory) {
  std::lock_guard<std::mutex> lock(mutex_);
  directory_ = directory;
  auto files = list_files(Path(directory));
  if (!files.has_value()) return files.get_error();
  std::string newest;
  uint64_t newest_number = 0;
  for (const auto& file : files.value()) {
    const std::string name = Path(file).get_last_part();
    if (!is_log_file_name(name)) continue;
    const uint64_t n = log_file_number(name);
    if (n > newest_number) {
      newest_number = n;
      newest = file;
    }
  }
  if (newest.empty()) return start_new_file();
  if (auto error = open_stream(newest, true)) return error;
  stream_.seekp(0, std::ios::end);
  const auto position = stream_.tellp();
  bytes_written_ = position > 0 ? static_cast<uint64_t>(position) : 0;
  return VNResult<void>();
}

std::string Logging_RotatingFiles::free_attachment_name(const std::string& name) {
  const int64_t t = now();
  for (int i = 0; i < kMaxNameAttempts; ++i) {
    const std::string candidate = name + "." + std::to_string(t + i);
    if (!file_exists(Path(join_to_string(Path(directory_), candidate)))) return candidate;
  }
  return name + "." + std::to_string(t);
}

void Logging_RotatingFiles::log_with_attachment(int level, int category, const std::string& tag,
                                                const std::string& text, const std::string& name,
                                                const std::function<bool(const std::string&)>& store,
                                                const char* failure_name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stream_open_ || !stream_.good()) return;
  }
  if (!is_category_enabled(category)) return;
  std::string file_name;
  {
    std::lock_guard<std::mutex> lock(attachment_mutex_);
    file_name = free_attachment_name(name);
    if (!store(join_to_string(Path(directory_), file_name))) file_name = failure_name;
  }
  write_formatted(format_log_line(now(), level, category, tag, text + " [" + file_name + "]"));
}

void Logging_RotatingFiles::log_with_file(int level, int category, const std::string& tag, const std::string& text,
                                          const std::string& source, const std::string& name) {
  log_with_attachment(
      level, category, tag, text, name,
      [&](const std::string& target) { return !copy_file_to(source, target).get_error(); }, "CANNOT-COPY-FILE");
}

void Logging_RotatingFiles::log_with_data(int level, int category, const std::string& tag, const std::string& text,
                                          const std::vector<uint8_t>& data, const std::string& name) {
  log_with_attachment(
      level, category, tag, text, name,
      [&](const std::string& target) { return !LocalFile::overwrite(Path(target), data).get_error(); },
      "CANNOT-WRITE-FILE");
}

std::vector<std::string> Logging_RotatingFiles::select_files(bool newer, int64_t limit_seconds) {
  std::vector<std::string> selected;
  auto files = list_files(Path(directory_));
  if (!files.has_value()) return selected;
  uint64_t newest = 0;
  for (const auto& file : files.value()) {
    const std::string name = Path(file).get_last_part();
    if (is_log_file_name(name)) newest = std::max(newest, log_file_number(name));
  }
  const int64_t t = now();
  if (t < limit_seconds) return selected;
  uint64_t cut_off = static_cast<uint64_t>(t - limit_seconds);
  if (newest > 0 && cut_off > newest) cut_off = newest;
  for (const auto& file : files.value()) {
    const std::string name = Path(file).get_last_part();
    const uint64_t n = log_file_number(name);
    if (n != 0 && (newer ? n >= cut_off : n < cut_off))
      selected.push_back(file);
    else if (name == "device.txt")
      selected.push_back(file);
  }
  return selected;
}

void Logging_RotatingFiles::delete_old_files() {
  for (const auto& file : select_files(false, max_age)) delete_file(Path(file)).get_error();
}

void Logging_RotatingFiles::write_device_file() {
  std::ostringstream header;
  if (header_writer) header_writer(header);
  const std::string text = header.str();
  LocalFile::overwrite(Path(join_to_string(Path(directory_), "device.txt")),
                       reinterpret_cast<const uint8_t*>(text.data()), text.size())
      .get_error();
}

VNResult<std::string> Logging_RotatingFiles::create_log_archive(const std::string& target_directory, int seconds) {
  const int64_t t = now();
  const int64_t from = t - seconds;
  const std::string folder = "logs-" + std::to_string(from) + "-" + std::to_string(t);

  write_device_file();
  const std::vector<std::string> files = select_files(true, seconds);
  ZipWriter zip;
  if (auto r = zip.add_directory(folder); r.get_error()) return r.get_error();
  for (const auto& file : files) {
    if (auto r = zip.add_file(folder + "/" + Path(file).get_last_part(), file); r.get_error()) return r.get_error();
  }
  if (auto r = zip.close(); r.get_error()) return r.get_error();

  const Path archive(join_to_string(Path(target_directory), folder + ".zip"));
  if (auto r = LocalFile::overwrite(archive, zip.get_output()); r.get_error()) {
    delete_file(archive).get_error();
    return r.get_error();
  }
  return archive.to_string();
}

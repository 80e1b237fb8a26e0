#include "base/files/FileIO.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <new>
#include <set>
#include <string_view>

#include "base/core/CrashLog.h"
#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "base/core/VNError_OutOfMemory.h"

namespace {

// Largest count handed to one read or write call.
constexpr size_t kChunkBytes = size_t(1) << 30;

template <typename Call>
auto retry_on_eintr(Call call) -> decltype(call()) {
  for (;;) {
    auto r = call();
    if (r == -1 && errno == EINTR) continue;
    return r;
  }
}

VNErrorPtr caused(std::shared_ptr<VNError> error, const VNErrorPtr& cause) {
  if (cause) error->set_cause(cause);
  return error;
}

VNErrorPtr cannot_write(const Path& path, const VNErrorPtr& cause) {
  return caused(std::make_shared<VNError_Files_CannotWriteFile>(path.to_string()), cause);
}

VNErrorPtr cannot_read(const Path& path, const VNErrorPtr& cause) {
  return caused(std::make_shared<VNError_Files_CannotReadFile>(path.to_string()), cause);
}

VNErrorPtr errno_value(int number) { return std::make_shared<VNError_Files_Errno>(number); }

// A close whose result matters; EINTR still closes the descriptor on Linux.
int close_checked(const SysCalls& sys, int fd) {
  const int r = sys.close(fd);
  if (r == -1 && errno == EINTR) return 0;
  return r;
}

// A close on a way out that already has its error.
void close_quietly(const SysCalls& sys, int fd) {
  const int saved = errno;
  sys.close(fd);
  errno = saved;
}

// Writes all bytes to fd and synchronises it. On failure returns the error
// that LocalFile::overwrite reports for path (descriptor still open).
VNErrorPtr write_all_and_sync(const SysCalls& sys, int fd, const uint8_t* data, size_t size, const Path& path,
                              FileSync sync = FileSync::now) {
  size_t done = 0;
  while (done < size) {
    const size_t count = std::min(size - done, kChunkBytes);
    const ssize_t n = retry_on_eintr([&] { return sys.write(fd, data + done, count); });
    if (n < 0) return cannot_write(path, errno_error());
    if (n == 0) {
      soft_warn(false, "LocalFile::overwrite", "zero bytes written");
      return cannot_write(path, nullptr);
    }
    done += static_cast<size_t>(n);
  }
  if (sync == FileSync::now && retry_on_eintr([&] { return sys.fsync(fd); }) != 0)
    return cannot_write(path, errno_error());
  return nullptr;
}

// Writes what produce hands over to fd and synchronises it. On failure
// returns the producer's error or the one LocalFile::overwrite reports for
// path (descriptor still open).
VNErrorPtr write_stream_and_sync(const SysCalls& sys, int fd, const ContentProducer& produce, const Path& path) {
  int64_t total = 0;
  const ContentSink sink = [&](const uint8_t* data, size_t size) -> VNErrorPtr {
    if (size > static_cast<size_t>(kMaxFileBytes - total)) return cannot_write(path, errno_value(EFBIG));
    total += static_cast<int64_t>(size);
    size_t done = 0;
    while (done < size) {
      const size_t count = std::min(size - done, kChunkBytes);
      const ssize_t n = retry_on_eintr([&] { return sys.write(fd, data + done, count); });
      if (n < 0) return cannot_write(path, errno_error());
      if (n == 0) {
        soft_warn(false, "LocalFile::overwrite", "zero bytes written");
        return cannot_write(path, nullptr);
      }
      done += static_cast<size_t>(n);
    }
    return nullptr;
  };
  if (VNErrorPtr error = produce(sink)) return error;
  if (retry_on_eintr([&] { return sys.fsync(fd); }) != 0) return cannot_write(path, errno_error());
  return nullptr;
}

// The text of path up to and including its last '/', so that a sibling name
// can be appended; "" for a bare name. Unlike Path::pop_back_part this keeps
// the root of "/name".
std::string directory_prefix(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The directory that holds path, as a text that can be opened.
std::string containing_directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string last_part(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Synchronises the directory entry of a renamed file. File systems that cannot
// synchronise directories (EINVAL) and directories that may not be opened for
// reading leave nothing more to do.
VNErrorPtr sync_directory(const SysCalls& sys, const std::string& directory) {
  const int fd = retry_on_eintr([&] { return sys.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) return errno == EACCES ? nullptr : errno_error();
  VNErrorPtr error;
  if (retry_on_eintr([&] { return sys.fsync(fd); }) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno_error();
  close_quietly(sys, fd);
  return error;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

std::atomic<unsigned> temporary_counter{0};

// The named temporaries this process is writing right now, so that a sweep
// on another thread leaves them alone although their writer is alive. Kept by
// last part: the counter in it makes each unique within the process, however
// a sweep spells the directory that holds it.
std::mutex& in_flight_mutex() {
  static std::mutex m;
  return m;
}
std::set<std::string>& in_flight() {
  static std::set<std::string> names;
  return names;
}

bool is_in_flight(const std::string& temporary) {
  std::lock_guard<std::mutex> lock(in_flight_mutex());
  return in_flight().count(last_part(temporary)) != 0;
}

// Holds one temporary name in the in-flight set for its lifetime.
class InFlight {
 public:
  InFlight() = default;
  ~InFlight() { release(); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  void hold(const std::string& temporary) {
    release();
    std::lock_guard<std::mutex> lock(in_flight_mutex());
    in_flight().insert(last_part(temporary));
    held_ = temporary;
  }
  void release() {
    if (held_.empty()) return;
    std::lock_guard<std::mutex> lock(in_flight_mutex());
    in_flight().erase(last_part(held_));
    held_.clear();
  }

 private:
  std::string held_;
};

// Digits only, at most max_digits of them; their value.
bool parse_decimal(std::string_view text, std::size_t max_digits, long long& value) {
  if (text.empty() || text.size() > max_digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The writer's process id when name has the form of a save temporary.
bool parse_temporary_name(std::string_view name, pid_t& writer) {
  const auto mark = name.rfind(kTemporaryMark);
  // "." and at least one byte of the document's name come first.
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
  const auto dash = numbers.find('-');
  if (dash == std::string_view::npos) return false;
  long long pid = 0, counter = 0;
  if (!parse_decimal(numbers.substr(0, dash), 10, pid) || !parse_decimal(numbers.substr(dash + 1), 10, counter))
    return false;
  if (pid <= 0 || pid > INT_MAX) return false;
  writer = static_cast<pid_t>(pid);
  return true;
}

// Whether name, spelt path by its writer, is a temporary whose writer is gone.
bool is_dead_temporary(const SysCalls& sys, const char* name, const std::string& path) {
  pid_t writer = 0;
  if (!parse_temporary_name(name, writer)) return false;
  // One of ours when it is in flight; else left by an earlier process of the same id.
  if (writer == getpid()) return !is_in_flight(path);
  return sys.kill(writer, 0) != 0 && errno == ESRCH;
}

// Whether name is a temporary of the target whose temporaries begin with
// stem_mark ("." + stem + ".tmp-"): of this target, not one whose name only
// starts like it.
bool is_temporary_of(std::string_view name, const std::string& stem_mark) {
  return name.size() > stem_mark.size() && name.compare(0, stem_mark.size(), stem_mark) == 0 &&
         name.rfind(kTemporaryMark) == stem_mark.size() - kTemporaryMark.size();
}

// Removes the save temporaries in directory whose writers are gone: a writer
// killed after naming its file and before the rename leaves one behind. With
// a stem_mark, only the temporaries of that one target (is_temporary_of).
// Best effort: what cannot be listed or removed stays for a later save.
// Paths are name_prefix followed by the entry, as the writers spell them.
void sweep_dead_temporaries(const SysCalls& sys, const std::string& directory, const std::string& name_prefix,
                            const std::string& stem_mark = std::string()) {
  const int saved = errno;
  DIR* dir = sys.opendir(directory.c_str());
  if (!dir) {
    errno = saved;
    return;
  }
  std::vector<std::string> stale;
  while (const struct dirent* d = sys.readdir(dir)) {
    if (!stem_mark.empty() && !is_temporary_of(d->d_name, stem_mark)) continue;
    const std::string path = name_prefix + d->d_name;
    if (is_dead_temporary(sys, d->d_name, path)) stale.push_back(path);
  }
  sys.closedir(dir);
  for (const std::string& path : stale) sys.unlink(path.c_str());
  errno = saved;
}

// The start of every temporary name for target, whoever writes it: "." +
// (up to 200 bytes of) its name + ".tmp-".
std::string temporary_stem_mark(const std::string& target) {
  // Keep the name within NAME_MAX however long the target's name is.
  return "." + last_part(target).substr(0, 200) + std::string(kTemporaryMark);
}

// The temporary names for target in this process: its stem mark + process id
// + "-", to which a counter is appended.
std::string temporary_prefix(const std::string& target) {
  return directory_prefix(target) + temporary_stem_mark(target) + std::to_string(getpid()) + "-";
}

// Creates a new named sibling of target, exclusively, for writing; returns the
// descriptor (or -1 with errno set), its path held in flight.
int create_named_temporary(const SysCalls& sys, const std::string& prefix, std::string& temporary,
                           InFlight& held) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(temporary_counter.fetch_add(1));
    held.hold(temporary);
    const int fd = retry_on_eintr(
        [&] { return sys.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  held.release();
  errno = EEXIST;
  return -1;
}

// An unnamed file in directory, for writing; -1 with errno set.
int open_unnamed(const SysCalls& sys, const std::string& directory) {
  return retry_on_eintr([&] { return sys.open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
}

// The errors of a file system or kernel without unnamed files.
bool lacks_unnamed_files(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// Gives the unnamed file fd a temporary name; 0, or -1 with errno set.
int link_unnamed(const SysCalls& sys, int fd, const std::string& prefix, std::string& temporary, InFlight& held) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(temporary_counter.fetch_add(1));
    held.hold(temporary);
    if (sys.linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) break;
  }
  held.release();
  return -1;
}

}  // namespace

VNErrorPtr errno_error() { return std::make_shared<VNError_Files_Errno>(errno); }

VNErrorPtr errno_error_for_file(const Path& path) {
  if (errno == ENOENT) return std::make_shared<VNError_Files_FileDoesNotExist>(path.to_string());
  return errno_error();
}

bool file_exists(const Path& path) {
  struct stat st;
  return SysCalls::get().stat(path.to_string().c_str(), &st) == 0;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return SysCalls::get().stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_regular_file(const Path& path) { return is_regular_file(path.to_string()); }

bool is_plain_file(const Path& path) {
  struct stat st;
  return SysCalls::get().lstat(path.to_string().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_symbolic_link(const Path& path) {
  struct stat st;
  return SysCalls::get().lstat(path.to_string().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

VNResult<int64_t> get_modification_time(const Path& path) {
  struct stat st;
  if (SysCalls::get().stat(path.to_string().c_str(), &st) != 0)
    return VNErrorPtr(std::make_shared<VNError_Files_FileDoesNotExist>(path.to_string()));
  return static_cast<int64_t>(st.st_mtim.tv_sec);
}

VNResult<int64_t> get_modification_time_ns(const Path& path) {
  struct stat st;
  if (SysCalls::get().stat(path.to_string().c_str(), &st) != 0)
    return VNErrorPtr(std::make_shared<VNError_Files_FileDoesNotExist>(path.to_string()));
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec);
}

VNResult<std::vector<uint8_t>> read_file(const Path& path, int max_bytes) {
  const SysCalls& sys = SysCalls::get();
  // Non-blocking, so that a pipe without a writer cannot stall the open.
  const int fd = retry_on_eintr(
      [&] { return sys.open(path.to_string().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0); });
  if (fd < 0) return cannot_read(path, errno_error_for_file(path));

  struct stat st;
  if (sys.fstat(fd, &st) != 0) {
    VNErrorPtr cause = errno_error();
    close_quietly(sys, fd);
    return cannot_read(path, cause);
  }
  // Only regular files have a size that says how much there is to read.
  if (!S_ISREG(st.st_mode)) {
    close_quietly(sys, fd);
    return cannot_read(path, errno_value(S_ISDIR(st.st_mode) ? EISDIR : ESPIPE));
  }
  int64_t size = st.st_size;
  if (size < 0) size = 0;
  if (max_bytes > 0 && size > max_bytes) size = max_bytes;
  if (size > kMaxFileBytes) {
    close_quietly(sys, fd);
    return cannot_read(path, errno_value(EFBIG));
  }

  std::vector<uint8_t> content;
  try {
    content.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    close_quietly(sys, fd);
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(size, true));
  }

  size_t done = 0;
  while (done < content.size()) {
    const size_t count = std::min(content.size() - done, kChunkBytes);
    const ssize_t n = retry_on_eintr([&] { return sys.read(fd, content.data() + done, count); });
    if (n < 0) {
      VNErrorPtr cause = errno_error();
      close_quietly(sys, fd);
      return cannot_read(path, cause);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close_quietly(sys, fd);
  // The file shrank while it was read: what we have is not the file.
  if (done != content.size()) return cannot_read(path, nullptr);
  return content;
}

Path backup_path_of(const Path& path) { return Path(path.to_string() + "-bkp"); }

VNResult<std::vector<uint8_t>> read_file_with_backup_fallback(const Path& path, const ContentCheck& check) {
  VNResult<std::vector<uint8_t>> main = read_file(path, 0);
  VNErrorPtr main_error = main.get_error();
  if (!main_error) {
    main_error = check ? check(main.value()) : nullptr;
    if (!main_error) return main;
  } else {
    const bool missing = !main_error->causes.empty() &&
                         dynamic_cast<const VNError_Files_FileDoesNotExist*>(main_error->causes.front().get());
    if (!missing) return main_error;
  }
  VNResult<std::vector<uint8_t>> backup = read_file(backup_path_of(path), 0);
  if (backup.get_error() || (check && check(backup.value()))) return main_error;
  soft_warn(false, "read_file_with_backup_fallback", "document read from its backup");
  return backup;
}

VNResult<void> delete_file(const Path& path) {
  if (SysCalls::get().unlink(path.to_string().c_str()) != 0)
    return caused(std::make_shared<VNError_Files_CannotDeleteFile>(path.to_string()), errno_error());
  return {};
}

VNResult<void> rename_file(Path& path, const std::string& new_name) {
  const std::string target = directory_prefix(path.to_string()) + new_name;
  if (SysCalls::get().rename(path.to_string().c_str(), target.c_str()) != 0)
    return caused(std::make_shared<VNError_Files_CannotRenameFile>(path.to_string(), new_name), errno_error());
  path = Path(target);
  return {};
}

VNResult<void> move_into_directory(Path& path, const Path& directory, const std::string& new_name) {
  const Path target = directory / (new_name.empty() ? path.get_last_part() : new_name);
  if (SysCalls::get().rename(path.to_string().c_str(), target.to_string().c_str()) != 0) return errno_error();
  path = target;
  return {};
}

VNResult<void> LocalFile::overwrite(const Path& path, const std::vector<uint8_t>& bytes, FileSync sync) {
  return overwrite(path, bytes.data(), bytes.size(), sync);
}

VNResult<void> LocalFile::overwrite(const Path& path, const uint8_t* data, size_t size, FileSync sync) {
  // Refused before the file is touched, so an existing file is not truncated.
  if (size > static_cast<size_t>(kMaxFileBytes)) return cannot_write(path, errno_value(EFBIG));
  const SysCalls& sys = SysCalls::get();
  const int fd = retry_on_eintr(
      [&] { return sys.open(path.to_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); });
  if (fd < 0) return cannot_write(path, errno_error());
  if (VNErrorPtr error = write_all_and_sync(sys, fd, data, size, path, sync)) {
    close_quietly(sys, fd);
    return error;
  }
  if (close_checked(sys, fd) != 0) return cannot_write(path, errno_error());
  return {};
}

namespace {

// Copies what is left of in to out through a buffer; the error
// (a read error for source, a write error for destination) on failure.
VNErrorPtr copy_through_buffer(const SysCalls& sys, int in, int out, int64_t size, const Path& source,
                               const Path& destination) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(size, 1), int64_t{1} << 20)));
  for (;;) {
    const ssize_t n = retry_on_eintr([&] { return sys.read(in, buffer.data(), buffer.size()); });
    if (n < 0) return cannot_read(source, errno_error());
    if (n == 0) return nullptr;
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = retry_on_eintr([&] { return sys.write(out, buffer.data() + done, static_cast<size_t>(n) - done); });
      if (w < 0) return cannot_write(destination, errno_error());
      if (w == 0) return cannot_write(destination, nullptr);
      done += static_cast<size_t>(w);
    }
  }
}

}  // namespace

VNResult<void> copy_file(const Path& source, const Path& destination, FileSync sync) {
  // The bytes go from file to file inside the kernel where it can, as cp
  // does; the destination is made and synchronised as LocalFile::overwrite
  // makes it.
  const SysCalls& sys = SysCalls::get();
  const int in = retry_on_eintr(
      [&] { return sys.open(source.to_string().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0); });
  if (in < 0) return cannot_read(source, errno_error_for_file(source));
  struct stat st;
  if (sys.fstat(in, &st) != 0) {
    VNErrorPtr cause = errno_error();
    close_quietly(sys, in);
    return cannot_read(source, cause);
  }
  if (!S_ISREG(st.st_mode)) {
    close_quietly(sys, in);
    return cannot_read(source, errno_value(S_ISDIR(st.st_mode) ? EISDIR : ESPIPE));
  }
  const int64_t size = std::max<int64_t>(st.st_size, 0);
  if (size > kMaxFileBytes) {
    close_quietly(sys, in);
    return cannot_read(source, errno_value(EFBIG));
  }
  const int out = retry_on_eintr(
      [&] { return sys.open(destination.to_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); });
  if (out < 0) {
    VNErrorPtr cause = errno_error();
    close_quietly(sys, in);
    return cannot_write(destination, cause);
  }
  VNErrorPtr error;
  int64_t copied = 0;
  bool in_kernel = true;
  while (!error && in_kernel && copied < size) {
    const ssize_t n =
        retry_on_eintr([&] { return sys.copy_file_range(in, out, static_cast<size_t>(size - copied)); });
    if (n > 0) {
      copied += n;
    } else if (n == 0) {
      break;  // the source got shorter meanwhile: what it holds is copied
    } else if (copied == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
                               errno == EPERM || errno == EBADF)) {
      in_kernel = false;  // not offered for these files: through a buffer
    } else {
      error = cannot_write(destination, errno_error());
    }
  }
  if (!error && !in_kernel) error = copy_through_buffer(sys, in, out, size, source, destination);
  close_quietly(sys, in);
  if (!error && sync == FileSync::now && retry_on_eintr([&] { return sys.fsync(out); }) != 0)
    error = cannot_write(destination, errno_error());
  if (error) {
    close_quietly(sys, out);
    return error;
  }
  if (close_checked(sys, out) != 0) return cannot_write(destination, errno_error());
  return {};
}

VNResult<void> write_with_backup(const Path& path, const std::vector<uint8_t>& bytes, TemporarySweep sweep) {
  return write_with_backup(path, bytes.data(), bytes.size(), sweep);
}

VNResult<void> write_with_backup(const Path& path, const uint8_t* data, size_t size, TemporarySweep sweep) {
  if (size > static_cast<size_t>(kMaxFileBytes)) return cannot_write(path, errno_value(EFBIG));
  return write_with_backup_streamed(
      path, [data, size](const ContentSink& sink) { return sink(data, size); }, sweep);
}

VNResult<void> write_with_backup_streamed(const Path& path, const ContentProducer& produce, TemporarySweep sweep) {
  const SysCalls& sys = SysCalls::get();
  const std::string& target = path.to_string();
  if (target.empty()) return cannot_write(path, errno_value(ENOENT));
  const std::string directory = containing_directory(target);
  const std::string prefix = temporary_prefix(target);

  sweep_dead_temporaries(sys, directory, directory_prefix(target),
                         sweep == TemporarySweep::own_target ? temporary_stem_mark(target) : std::string());

  // The content goes into an unnamed file, which a crash leaves nowhere; it
  // gets a name only once it is complete, for the moment until the rename.
  std::string temporary;
  InFlight held;
  bool named = false;  // the unnamed way was not open: write a named temporary
  int fd = open_unnamed(sys, directory);
  if (fd < 0) {
    if (!lacks_unnamed_files(errno)) return cannot_write(path, errno_error());
    named = true;
  } else {
    if (VNErrorPtr error = write_stream_and_sync(sys, fd, produce, path)) {
      close_quietly(sys, fd);
      return error;
    }
    if (link_unnamed(sys, fd, prefix, temporary, held) != 0) {
      // No way to name it here (no /proc, say).
      close_quietly(sys, fd);
      named = true;
    } else if (close_checked(sys, fd) != 0) {
      VNErrorPtr error = cannot_write(path, errno_error());
      sys.unlink(temporary.c_str());
      return error;
    }
  }
  if (named) {
    fd = create_named_temporary(sys, prefix, temporary, held);
    if (fd < 0) return cannot_write(path, errno_error());
    VNErrorPtr error = write_stream_and_sync(sys, fd, produce, path);
    if (error) {
      close_quietly(sys, fd);
    } else if (close_checked(sys, fd) != 0) {
      error = cannot_write(path, errno_error());
    }
    if (error) {
      sys.unlink(temporary.c_str());
      return error;
    }
  }

  // The one step that changes what the name holds, atomically.
  if (sys.rename(temporary.c_str(), target.c_str()) != 0) {
    VNErrorPtr cause = caused(std::make_shared<VNError_Files_CannotRenameFile>(temporary, last_part(target)),
                              errno_error());
    sys.unlink(temporary.c_str());
    return cannot_write(path, cause);
  }
  held.release();
  if (VNErrorPtr sync_error = sync_directory(sys, directory))
    return cannot_write(path, sync_error);

  // A backup left by an older, non-atomic write is out of date now.
  sys.unlink(backup_path_of(path).to_string().c_str());
  return {};
}

VNResult<void> sync_path(const Path& path) {
  const SysCalls& sys = SysCalls::get();
  const int fd = retry_on_eintr([&] { return sys.open(path.to_string().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0); });
  if (fd < 0) {
    if (errno == EACCES) return {};
    return cannot_write(path, errno_error_for_file(path));
  }
  VNErrorPtr error;
  if (retry_on_eintr([&] { return sys.fsync(fd); }) != 0 && errno != EINVAL && errno != ENOTSUP)
    error = cannot_write(path, errno_error());
  close_quietly(sys, fd);
  if (error) return error;
  return {};
}

VNResult<void> sync_file_system(const Path& path) {
  const SysCalls& sys = SysCalls::get();
  const int fd = retry_on_eintr([&] { return sys.open(path.to_string().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0); });
  if (fd < 0) return cannot_write(path, errno_error_for_file(path));
  VNErrorPtr error;
  if (retry_on_eintr([&] { return sys.syncfs(fd); }) != 0) error = cannot_write(path, errno_error());
  close_quietly(sys, fd);
  if (error) return error;
  return {};
}

std::string claim_temporary_sibling(const Path& target) {
  const std::string temporary = temporary_prefix(target.to_string()) + std::to_string(temporary_counter.fetch_add(1));
  std::lock_guard<std::mutex> lock(in_flight_mutex());
  in_flight().insert(last_part(temporary));
  return temporary;
}

void release_temporary_sibling(const std::string& temporary) {
  std::lock_guard<std::mutex> lock(in_flight_mutex());
  in_flight().erase(last_part(temporary));
}

bool is_dead_temporary_path(const Path& path) {
  const int saved = errno;
  const bool dead = is_dead_temporary(SysCalls::get(), path.get_last_part().c_str(), path.to_string());
  errno = saved;
  return dead;
}

bool is_save_temporary_name(const std::string& name) {
  pid_t writer = 0;
  return parse_temporary_name(name, writer);
}

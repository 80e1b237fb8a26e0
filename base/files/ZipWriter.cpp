#include "base/files/ZipWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/files/VNError_ZipError.h"

namespace {

VNErrorPtr make_zip_error(const std::string& text) { return std::make_shared<VNError_ZipError>(text); }

VNErrorPtr archive_error(zip_t* archive) { return make_zip_error(zip_strerror(archive)); }

}  // namespace

class ZipWriter::Archive {
 public:
  Archive();
  ~Archive();
  void clear();
  void set_output_file(const Path& target);
  VNResult<void> add_file(const std::string& entry_name, const std::string& path);
  VNResult<void> add_directory(const std::string& entry_name);
  VNResult<void> close();
  const std::vector<uint8_t>& get_output() const { return committed_; }
  void set_close_progress(CloseProgress progress) { progress_ = std::move(progress); }

 private:
  bool to_file() const { return !target_.empty(); }
  zip_int64_t begin_file();
  zip_int64_t write_file(const void* data, zip_uint64_t length);
  zip_int64_t seek_file(void* data, zip_uint64_t length);
  zip_int64_t commit_file();
  void abandon_file();
  VNErrorPtr open_if_needed();
  static zip_int64_t source_callback(void* user_data, void* data, zip_uint64_t length, zip_source_cmd_t command);
  zip_int64_t source_command(void* data, zip_uint64_t length, zip_source_cmd_t command);
  zip_int64_t seek(zip_int64_t& position, void* data, zip_uint64_t length);
  zip_int64_t fail(int zip_error_code);
  void watch_progress(zip_t* archive);
  bool stopped_by_progress();

  zip_t* archive_ = nullptr;
  // The last complete archive; libzip writes into output_ and commits it here.
  std::vector<uint8_t> committed_;
  std::vector<uint8_t> output_;
  // What the archive is expected to need (bytes), so that output_ grows once.
  size_t expected_size_ = 0;
  int64_t write_position_ = 0;
  int64_t read_position_ = 0;
  zip_error_t error_;
  // With an output file: its path, and while the archive is being written
  // the temporary beside it and its descriptor.
  Path target_;
  std::string temporary_;
  int fd_ = -1;
  CloseProgress progress_;
  // The share libzip reported last during the close.
  double share_ = 0;
};

ZipWriter::ZipWriter() : archive_(std::make_unique<Archive>()) {}
ZipWriter::~ZipWriter() = default;
void ZipWriter::clear() { archive_->clear(); }
void ZipWriter::set_output_file(const Path& target) { archive_->set_output_file(target); }
VNResult<void> ZipWriter::add_file(const std::string& entry_name, const std::string& path) {
  if (!is_safe_entry_name(entry_name)) return make_zip_error("unsafe entry name \"" + entry_name + "\"");
  return archive_->add_file(entry_name, path);
}
VNResult<void> ZipWriter::add_directory(const std::string& entry_name) {
  if (!is_safe_entry_name(entry_name)) return make_zip_error("unsafe entry name \"" + entry_name + "\"");
  return archive_->add_directory(entry_name);
}
VNResult<void> ZipWriter::close() { return archive_->close(); }
void ZipWriter::set_close_progress(CloseProgress progress) { archive_->set_close_progress(std::move(progress)); }
const std::vector<uint8_t>& ZipWriter::get_output() const { return archive_->get_output(); }

ZipWriter::Archive::Archive() { zip_error_init(&error_); }

ZipWriter::Archive::~Archive() {
  if (archive_) zip_discard(archive_);
  abandon_file();
  zip_error_fini(&error_);
}

bool ZipWriter::is_safe_entry_name(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  // Some extractors also take '\' as a separator.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void ZipWriter::Archive::clear() {
  committed_.clear();
  output_.clear();
  expected_size_ = 0;
  write_position_ = 0;
  read_position_ = 0;
  if (archive_) {
    // Closing would write into the buffers just emptied; the old content is
    // not wanted, so the archive is dropped unwritten.
    zip_discard(archive_);
    archive_ = nullptr;
  }
  abandon_file();
}

void ZipWriter::Archive::set_output_file(const Path& target) {
  clear();
  target_ = target;
}

zip_int64_t ZipWriter::Archive::begin_file() {
  abandon_file();
  temporary_ = claim_temporary_sibling(target_);
  fd_ = SysCalls::get().open(temporary_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    const int saved = errno;
    release_temporary_sibling(temporary_);
    temporary_.clear();
    zip_error_set(&error_, ZIP_ER_TMPOPEN, saved);
    return -1;
  }
  return 0;
}

zip_int64_t ZipWriter::Archive::write_file(const void* data, zip_uint64_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  zip_uint64_t done = 0;
  while (done < length) {
    const ssize_t n = SysCalls::get().write(fd_, bytes + done, static_cast<size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      zip_error_set(&error_, ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
      return -1;
    }
    done += static_cast<zip_uint64_t>(n);
  }
  return static_cast<zip_int64_t>(length);
}

zip_int64_t ZipWriter::Archive::seek_file(void* data, zip_uint64_t length) {
  auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
  if (!args) return -1;
  if (::lseek(fd_, static_cast<off_t>(args->offset), args->whence) < 0) {
    zip_error_set(&error_, ZIP_ER_SEEK, errno);
    return -1;
  }
  return 0;
}

zip_int64_t ZipWriter::Archive::commit_file() {
  const SysCalls& sys = SysCalls::get();
  share_ = 1;
  if (stopped_by_progress()) {
    abandon_file();
    return fail(ZIP_ER_CANCELLED);
  }
  int saved = 0;
  if (sys.fsync(fd_) != 0) saved = errno;
  if (sys.close(fd_) != 0 && saved == 0) saved = errno;
  fd_ = -1;
  if (saved == 0 && sys.rename(temporary_.c_str(), target_.to_string().c_str()) != 0) saved = errno;
  if (saved != 0) {
    abandon_file();
    zip_error_set(&error_, ZIP_ER_WRITE, saved);
    return -1;
  }
  release_temporary_sibling(temporary_);
  temporary_.clear();
  // The rename is only lasting once the directory is on the disk too.
  if (sync_path(target_.get_parent()).get_error()) {
    zip_error_set(&error_, ZIP_ER_WRITE, EIO);
    return -1;
  }
  return 0;
}

void ZipWriter::Archive::abandon_file() {
  const SysCalls& sys = SysCalls::get();
  if (fd_ >= 0) sys.close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  sys.unlink(temporary_.c_str());
  release_temporary_sibling(temporary_);
  temporary_.clear();
}

VNErrorPtr ZipWriter::Archive::open_if_needed() {
  if (archive_) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&ZipWriter::Archive::source_callback, this, &error);
  if (!source) {
    auto err = make_zip_error(zip_error_strerror(&error));
    zip_error_fini(&error);
    return err;
  }
  archive_ = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive_) {
    zip_source_free(source);
    auto err = make_zip_error(zip_error_strerror(&error));
    zip_error_fini(&error);
    return err;
  }
  zip_error_fini(&error);
  return nullptr;
}

void ZipWriter::Archive::watch_progress(zip_t* archive) {
  share_ = 0;
  if (!progress_) return;
  // libzip asks its cancel callback after every block it writes, and tells
  // the progress callback when the share grew by more than the precision.
  zip_register_progress_callback_with_state(
      archive, 0.001, [](zip_t*, double share, void* self) { static_cast<Archive*>(self)->share_ = share; }, nullptr,
      this);
  zip_register_cancel_callback_with_state(
      archive, [](zip_t*, void* self) { return static_cast<Archive*>(self)->stopped_by_progress() ? 1 : 0; }, nullptr,
      this);
}

bool ZipWriter::Archive::stopped_by_progress() { return progress_ && !progress_(share_); }

VNResult<void> ZipWriter::Archive::add_file(const std::string& entry_name, const std::string& path) {
  if (auto err = open_if_needed()) return err;
  zip_source_t* source = zip_source_file(archive_, path.c_str(), 0, 0);
  if (!source) return archive_error(archive_);
  if (zip_file_add(archive_, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(source);
    return archive_error(archive_);
  }
  // Only an estimate for the buffer: the file is read when the archive is closed.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) expected_size_ += static_cast<size_t>(st.st_size);
  expected_size_ += 2 * entry_name.size() + 128;
  return {};
}

VNResult<void> ZipWriter::Archive::add_directory(const std::string& entry_name) {
  if (auto err = open_if_needed()) return err;
  if (zip_dir_add(archive_, entry_name.c_str(), ZIP_FL_ENC_UTF_8) < 0) return archive_error(archive_);
  expected_size_ += 2 * entry_name.size() + 128;
  return {};
}

VNResult<void> ZipWriter::Archive::close() {
  if (!archive_) return {};
  zip_t* archive = archive_;
  archive_ = nullptr;
  watch_progress(archive);
  if (zip_close(archive) < 0) {
    auto err = archive_error(archive);
    // A failed close leaves the handle open; drop it, and with it any partial output.
    zip_discard(archive);
    output_ = committed_;
    return err;
  }
  return {};
}

zip_int64_t ZipWriter::Archive::source_callback(void* user_data, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  return static_cast<Archive*>(user_data)->source_command(data, length, command);
}

zip_int64_t ZipWriter::Archive::fail(int zip_error_code) {
  zip_error_set(&error_, zip_error_code, 0);
  return -1;
}

zip_int64_t ZipWriter::Archive::seek(zip_int64_t& position, void* data, zip_uint64_t length) {
  auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
  if (!args) return -1;
  zip_int64_t target;
  switch (args->whence) {
    case SEEK_SET:
      target = args->offset;
      break;
    case SEEK_CUR:
      target = position + args->offset;
      break;
    case SEEK_END:
      target = static_cast<zip_int64_t>(output_.size()) + args->offset;
      break;
    default:
      return 0;
  }
  if (target < 0) return fail(ZIP_ER_INVAL);
  position = target;
  return 0;
}

zip_int64_t ZipWriter::Archive::source_command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
  // Nothing may throw through libzip's C frames.
  try {
    switch (command) {
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_BEGIN_WRITE:
        if (to_file()) return begin_file();
        // Incompressible entries grow a little when deflated.
        output_.reserve(expected_size_ + expected_size_ / 512 + 65536);
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_READ: {
        const auto size = static_cast<int64_t>(output_.size());
        if (read_position_ >= size) return 0;
        const auto n = std::min<int64_t>(static_cast<int64_t>(length), size - read_position_);
        std::memcpy(data, output_.data() + read_position_, static_cast<size_t>(n));
        read_position_ += n;
        return n;
      }
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = output_.size();
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_SEEK:
        return seek(read_position_, data, length);
      case ZIP_SOURCE_TELL:
        return read_position_;
      case ZIP_SOURCE_WRITE: {
        if (!data) return 0;
        if (to_file()) return write_file(data, length);
        const auto position = static_cast<size_t>(write_position_);
        if (output_.size() < position) output_.resize(position);
        // Overwrite what lies under the position, append the rest without
        // zero-filling it first.
        const size_t overlap = std::min<size_t>(length, output_.size() - position);
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::memcpy(output_.data() + position, bytes, overlap);
        output_.insert(output_.end(), bytes + overlap, bytes + length);
        write_position_ = static_cast<int64_t>(position + length);
        return static_cast<zip_int64_t>(length);
      }
      case ZIP_SOURCE_SEEK_WRITE:
        if (to_file()) return seek_file(data, length);
        return seek(write_position_, data, length);
      case ZIP_SOURCE_TELL_WRITE:
        if (to_file()) {
          const off_t position = ::lseek(fd_, 0, SEEK_CUR);
          if (position < 0) return fail(ZIP_ER_SEEK);
          return position;
        }
        return write_position_;
      case ZIP_SOURCE_COMMIT_WRITE:
        if (to_file()) return commit_file();
        share_ = 1;
        if (stopped_by_progress()) return fail(ZIP_ER_CANCELLED);
        // Moved, not copied: nothing reads the working buffer after the commit,
        // and a copy would double the memory traffic of a large archive.
        committed_ = std::move(output_);
        output_.clear();
        return 0;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        abandon_file();
        output_ = committed_;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
            ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_REMOVE, -1);
      case ZIP_SOURCE_REMOVE:
        // An archive without entries: the output file is left as it was.
        if (to_file()) return 0;
        output_.clear();
        committed_.clear();
        return 0;
      default:
        return 0;
    }
  } catch (const std::bad_alloc&) {
    return fail(ZIP_ER_MEMORY);
  }
}

#include "base/files/RewrittenFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"

namespace {

VNResult<void> rewrite_failed(const Path& path, VNErrorPtr cause) {
  auto error = std::make_shared<VNError_Files_CannotWriteFile>(path.to_string());
  if (cause) error->set_cause(std::move(cause));
  return VNResult<void>(VNErrorPtr(error));
}

}  // namespace

RewrittenFile::RewrittenFile(Path path) : path_(std::move(path)) {}

RewrittenFile::~RewrittenFile() { close_file(); }

VNResult<void> RewrittenFile::open_file() {
  const SysCalls& sys = SysCalls::get();
  int fd;
  do {
    fd = sys.open(path_.to_string().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return rewrite_failed(path_, errno_error());
  struct stat info {};
  const bool stated = sys.fstat(fd, &info) == 0;
  if (!stated || !S_ISREG(info.st_mode)) {
    // Only a regular file is written over in place.
    VNErrorPtr cause = stated ? nullptr : errno_error();
    sys.close(fd);
    return rewrite_failed(path_, cause);
  }
  fd_ = fd;
  length_ = static_cast<size_t>(info.st_size);
  return {};
}

void RewrittenFile::close_file() {
  if (fd_ >= 0) SysCalls::get().close(fd_);
  fd_ = -1;
}

VNResult<void> RewrittenFile::write(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > static_cast<size_t>(kMaxFileBytes)) return rewrite_failed(path_, nullptr);
  if (fd_ < 0) {
    VNResult<void> opened = open_file();
    if (!opened.ok()) return opened;
  }
  std::vector<uint8_t> content = bytes;
  if (content.size() < length_) content.resize(length_, ' ');
  const SysCalls& sys = SysCalls::get();
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = sys.pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      VNErrorPtr cause = n < 0 ? errno_error() : nullptr;
      close_file();
      return rewrite_failed(path_, cause);
    }
    done += static_cast<size_t>(n);
  }
  length_ = content.size();
  return {};
}

#include "base/platform/AppDirectories.h"

#include <fcntl.h>

#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/core/StringUtils.h"
#include "base/files/SysCalls.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"

namespace {

AppDirectories* g_instance = nullptr;

// Before the temporary directory exists (or after it could not be made) its
// path is empty, and a name joined to it would land in the working directory.
VNErrorPtr no_temporary_directory() { return std::make_shared<VNError_CannotCreateTemporaryDirectory>(); }

}  // namespace

AppDirectories::~AppDirectories() = default;

AppDirectories* AppDirectories::get_instance() { return g_instance; }

void AppDirectories::set_instance(AppDirectories* directories) { g_instance = directories; }

VNResult<std::string> AppDirectories::create_unique_temporary_directory() {
  const std::string directory = get_temporary_directory();
  if (directory.empty()) return no_temporary_directory();
  return create_subdirectory(Path(directory), random_alphanumeric_string(20));
}

VNResult<std::string> AppDirectories::create_temporary_file() {
  const std::string directory = get_temporary_directory();
  if (directory.empty()) return no_temporary_directory();
  const std::string path = join_to_string(Path(directory), random_alphanumeric_string(20) + ".tmp");
  const SysCalls& sys = SysCalls::get();
  // Exclusive and without following links, so that nothing placed at the name
  // beforehand is emptied or written through.
  const int fd = sys.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    auto error = std::make_shared<VNError_Files_CannotWriteFile>(path);
    error->set_cause(errno_error());
    return VNErrorPtr(error);
  }
  const bool synced = sys.fsync(fd) == 0;
  VNErrorPtr cause = synced ? nullptr : errno_error();
  const bool closed = sys.close(fd) == 0;
  if (!synced || !closed) {
    if (!cause) cause = errno_error();
    auto error = std::make_shared<VNError_Files_CannotWriteFile>(path);
    error->set_cause(cause);
    sys.unlink(path.c_str());
    return VNErrorPtr(error);
  }
  return path;
}

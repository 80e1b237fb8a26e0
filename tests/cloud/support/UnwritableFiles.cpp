#include "cloud/support/UnwritableFiles.h"

#include <fcntl.h>

#include <cerrno>

SysCalls files_unwritable_where(const std::string& text) {
  SysCalls calls = SysCalls::real();
  calls.open = [text, real = calls.open](const char* path, int flags, mode_t mode) {
    if ((flags & O_ACCMODE) != O_RDONLY && std::string(path).find(text) != std::string::npos) {
      errno = EACCES;
      return -1;
    }
    return real(path, flags, mode);
  };
  calls.linkat = [text, real = calls.linkat](int from_dir, const char* from, int to_dir, const char* to, int flags) {
    if (std::string(to).find(text) != std::string::npos) {
      errno = EACCES;
      return -1;
    }
    return real(from_dir, from, to_dir, to, flags);
  };
  return calls;
}

#include "base/files/SysCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

SysCalls* current_table() {
  static SysCalls real_table = SysCalls::real();
  return &real_table;
}

SysCalls*& installed() {
  static SysCalls* table = nullptr;
  return table;
}

}  // namespace

SysCalls SysCalls::real() {
  SysCalls t;
  t.open = [](const char* p, int flags, mode_t mode) { return ::open(p, flags, mode); };
  t.read = [](int fd, void* b, size_t n) { return ::read(fd, b, n); };
  t.write = [](int fd, const void* b, size_t n) { return ::write(fd, b, n); };
  t.pwrite = [](int fd, const void* b, size_t n, off_t at) { return ::pwrite(fd, b, n, at); };
  t.copy_file_range = [](int in, int out, size_t n) { return ::copy_file_range(in, nullptr, out, nullptr, n, 0); };
  t.fsync = [](int fd) { return ::fsync(fd); };
  t.syncfs = [](int fd) { return ::syncfs(fd); };
  t.close = [](int fd) { return ::close(fd); };
  t.fstat = [](int fd, struct stat* s) { return ::fstat(fd, s); };
  t.stat = [](const char* p, struct stat* s) { return ::stat(p, s); };
  t.lstat = [](const char* p, struct stat* s) { return ::lstat(p, s); };
  t.rename = [](const char* a, const char* b) { return ::rename(a, b); };
  t.rename_noreplace = [](const char* a, const char* b) {
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE);
  };
  t.unlink = [](const char* p) { return ::unlink(p); };
  t.mkdir = [](const char* p, mode_t mode) { return ::mkdir(p, mode); };
  t.rmdir = [](const char* p) { return ::rmdir(p); };
  t.opendir = [](const char* p) { return ::opendir(p); };
  t.readdir = [](DIR* d) { return ::readdir(d); };
  t.closedir = [](DIR* d) { return ::closedir(d); };
  t.mkdtemp = [](char* p) { return ::mkdtemp(p); };
  t.linkat = [](int fd, const char* a, int to_fd, const char* b, int flags) { return ::linkat(fd, a, to_fd, b, flags); };
  t.kill = [](pid_t pid, int signal) { return ::kill(pid, signal); };
  return t;
}

const SysCalls& SysCalls::get() {
  SysCalls* t = installed();
  return t ? *t : *current_table();
}

SysCalls::Scoped::Scoped(SysCalls replacement)
    : previous_(installed()), mine_(new SysCalls(std::move(replacement))) {
  installed() = mine_;
}

SysCalls::Scoped::~Scoped() {
  installed() = previous_;
  delete mine_;
}

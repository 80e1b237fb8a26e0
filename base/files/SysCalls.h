#pragma once
// The system calls that the file and directory operations make, gathered in
// one table so that tests can make single calls fail or misbehave (a full
// disk, an interrupted call, a file system without entry types) without
// needing such a machine. Production code always runs the real calls.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

class SysCalls {
 public:
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
  // write at offset (bytes from the file's start), leaving the current offset.
  std::function<ssize_t(int fd, const void* buffer, size_t count, off_t offset)> pwrite;
  // In-kernel copy of count bytes from the current offset of in to that of out.
  std::function<ssize_t(int in, int out, size_t count)> copy_file_range;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> syncfs;  // flushes the whole file system that holds fd
  std::function<int(int fd)> close;
  std::function<int(int fd, struct stat* out)> fstat;
  std::function<int(const char* path, struct stat* out)> stat;   // follows links
  std::function<int(const char* path, struct stat* out)> lstat;  // does not follow links
  std::function<int(const char* from, const char* to)> rename;
  // rename that fails with EEXIST instead of replacing an existing to.
  std::function<int(const char* from, const char* to)> rename_noreplace;
  std::function<int(const char* path)> unlink;
  std::function<int(const char* path, mode_t mode)> mkdir;
  std::function<int(const char* path)> rmdir;
  std::function<DIR*(const char* path)> opendir;
  std::function<struct dirent*(DIR* dir)> readdir;
  std::function<int(DIR* dir)> closedir;
  std::function<char*(char* path_template)> mkdtemp;
  std::function<int(int from_dir, const char* from, int to_dir, const char* to, int flags)> linkat;
  std::function<int(pid_t pid, int signal)> kill;  // signal 0 only asks whether pid exists

  // A table whose every entry is the real system call.
  static SysCalls real();

  // The table in use; the real calls unless a test installed others.
  static const SysCalls& get();

  // Installs a table for the lifetime of this object and restores the previous
  // one afterwards. For tests; not for use while other threads do file work.
  class Scoped {
   public:
    explicit Scoped(SysCalls replacement);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

   private:
    SysCalls* previous_;
    SysCalls* mine_;
  };
};

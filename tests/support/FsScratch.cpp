/*
 * Helpers for file system tests: a scratch directory that lives as long as its object, small file
 * operations, views of an error's cause chain, and a way to run code without root rights. Chain
 * helpers follow only the first cause at each level. Setup helpers report trouble as gtest
 * failures, while the query helpers mostly return an empty or zero value.
 */
#include "FsScratch.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/files/FileErrors.h"

namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  // Zero keeps nftw walking, so one entry that cannot be removed does not stop the rest.
  return 0;
}

std::string type_name_of(const VNError& e) {
  std::string name = typeid(e).name();
  // Itanium mangling of a plain class: its length, then the name.
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  name = name.substr(digits);
  // The longer prefix is tried first: "19VNError_Files_Errno" loses its digits and then becomes
  // "Errno", where "VNError_" alone would leave "Files_Errno".
  for (const char* prefix : {"VNError_Files_", "VNError_"}) {
    if (name.rfind(prefix, 0) == 0) return name.substr(std::strlen(prefix));
  }
  return name;
}

}  // namespace

FsScratchDir::FsScratchDir(const std::string& base) {
  const char* tmp = getenv("TMPDIR");
  std::string t = (!base.empty() ? base : std::string(tmp && *tmp ? tmp : "/tmp")) + "/vn-fs-XXXXXX";
  if (!mkdtemp(&t[0])) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  // mkdtemp creates the directory with mode 0700; this lets other users enter it too, such as the
  // user id that fs_run_unprivileged switches to.
  chmod(t.c_str(), 0755);
  path_ = Path(t);
}

FsScratchDir::~FsScratchDir() { fs_remove_tree(path_); }

void fs_remove_tree(const Path& path) {
  // Restore permissions a test took away, so that everything can be removed.
  nftw(path.to_string().c_str(),
       [](const char* p, const struct stat* st, int type, struct FTW*) {
         if (type == FTW_D || type == FTW_DNR) chmod(p, 0755);
         (void)st;
         return 0;
       },
       16, FTW_PHYS);
  // FTW_DEPTH visits a directory after its contents, since only an empty one can be removed.
  // FTW_PHYS removes symbolic links themselves and leaves their targets alone.
  nftw(path.to_string().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void fs_write_text(const Path& path, const std::string& text, mode_t mode) {
  // The umask can clear bits of this mode, and an existing file keeps its old one, so fchmod sets
  // it exactly after writing.
  const int fd = ::open(path.to_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::fchmod(fd, mode);
  ::close(fd);
}

std::string fs_read_text(const Path& path) {
  std::ifstream in(path.to_string(), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool fs_exists(const Path& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(path.to_string().c_str(), &st) == 0;
}

void fs_mkdir(const Path& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.to_string().c_str(), mode), 0) << path << ": " << std::strerror(errno);
  ::chmod(path.to_string().c_str(), mode);
}

mode_t fs_mode(const Path& path) {
  struct stat st;
  if (::lstat(path.to_string().c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::vector<std::string> fs_names(const Path& directory) {
  std::vector<std::string> names;
  DIR* d = ::opendir(directory.to_string().c_str());
  if (!d) return names;
  while (const struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> fs_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

const VNError* fs_chain_at(const VNErrorPtr& error, int depth) {
  const VNError* e = error.get();
  // Depth 0 is the error itself; a chain shorter than depth gives null.
  for (int i = 0; e && i < depth; ++i) e = e->causes.empty() ? nullptr : e->causes.front().get();
  return e;
}

std::vector<std::string> fs_chain_kinds(const VNErrorPtr& error) {
  std::vector<std::string> kinds;
  for (const VNError* e = error.get(); e; e = e->causes.empty() ? nullptr : e->causes.front().get())
    kinds.push_back(type_name_of(*e));
  return kinds;
}

int fs_chain_errno(const VNErrorPtr& error) {
  const VNError* last = nullptr;
  for (const VNError* e = error.get(); e; e = e->causes.empty() ? nullptr : e->causes.front().get()) last = e;
  const auto* errno_error = dynamic_cast<const VNError_Files_Errno*>(last);
  return errno_error ? errno_error->get_errno() : 0;
}

int fs_run_unprivileged(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      // Groups and group id go first, because after setuid the process no longer has the right to
      // change them.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    }
    // The mask keeps the body's result within 0 to 127, so it cannot be mistaken for the 255 of a
    // failed switch; a result of 130 arrives as 2. _exit skips the exit handlers inherited from
    // the test program.
    _exit(body() & 0x7f);
  }
  int status = 0;
  // -2 means that there is no exit code to read, for instance because a signal ended the child.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -2;
  const int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code;
}

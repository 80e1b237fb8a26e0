#pragma once
// File-system helpers for the tests of the file and directory operations: a
// scratch directory removed with its content, small file helpers, error-chain
// inspection and a way to run code without root's privileges.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

// A new directory below the system's temporary directory, searchable by every
// user (so that an unprivileged child can work in it); removed with everything
// in it when the object goes. A base (a directory) puts it there instead.
class FsScratchDir {
 public:
  explicit FsScratchDir(const std::string& base = {});
  ~FsScratchDir();
  FsScratchDir(const FsScratchDir&) = delete;
  FsScratchDir& operator=(const FsScratchDir&) = delete;

  // The directory.
  const Path& path() const { return path_; }
  // The directory joined with a relative path.
  Path operator/(const std::string& relative) const { return Path(path_.to_string() + "/" + relative); }

 private:
  Path path_;
};

// Removes path with everything below it, first giving back the permissions
// a test took away; a missing path is no error.
void fs_remove_tree(const Path& path);
// Writes text into the file at path (created or truncated); fails the test on error.
void fs_write_text(const Path& path, const std::string& text, mode_t mode = 0644);
// The content of the file at path; fails the test on error.
std::string fs_read_text(const Path& path);
// True when lstat finds an entry at path.
bool fs_exists(const Path& path);
// Creates a directory; fails the test on error.
void fs_mkdir(const Path& path, mode_t mode = 0755);
// The permission bits of path.
mode_t fs_mode(const Path& path);
// The names in directory, sorted, without "." and "..".
std::vector<std::string> fs_names(const Path& directory);
// Bytes of a string.
std::vector<uint8_t> fs_bytes(const std::string& text);

// The error at depth (0: error itself, 1: its first cause, ...), or null.
const VNError* fs_chain_at(const VNErrorPtr& error, int depth);
// The type names along the chain of first causes, outermost first, with the
// "VNError_Files_" prefix removed (e.g. {"CannotWriteFile", "Errno"}).
std::vector<std::string> fs_chain_kinds(const VNErrorPtr& error);
// The errno of the VNError_Files_Errno at the end of the chain, or 0 when there is none.
int fs_chain_errno(const VNErrorPtr& error);

// Runs body in a child process that has dropped root's privileges (user and
// group 65534, no supplementary groups); returns body's result, or -1 when the
// privileges could not be dropped. Without root, body runs in a child as is.
int fs_run_unprivileged(const std::function<int()>& body);

#pragma once
// A small text file that one owner writes whole again and again (a list of
// work in flight, say once per item). It stays open between writes, and each
// write goes over the old content from the start; what a shorter content
// leaves beyond its end is overwritten with spaces, not cut off. On ext4 a
// file cut to nothing and written again is pushed to the disk at close (its
// guard for programs that replace files that way), a quarter of a
// millisecond each time; and a process killed between the cut and the write
// would leave the file empty. So the content must be of a form that ignores
// trailing spaces, JSON for one. Not safe against power loss: the caller
// writes the final state in the usual way once it is done.
#include <cstdint>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class RewrittenFile {
 public:
  // The file at path; it is opened (created with mode 0600 less the umask)
  // by the first write.
  explicit RewrittenFile(Path path);
  // Closes the file; does not wait for the disk.
  ~RewrittenFile();
  RewrittenFile(const RewrittenFile&) = delete;
  RewrittenFile& operator=(const RewrittenFile&) = delete;

  // Puts bytes at the start of the file and spaces after them up to the
  // file's length before; does not wait for the disk. A failure closes the
  // file, so the next write opens it again.
  VNResult<void> write(const std::vector<uint8_t>& bytes);

 private:
  VNResult<void> open_file();
  void close_file();

  Path path_;
  int fd_ = -1;
  // The file's length, in bytes, as this object last left it.
  size_t length_ = 0;
};

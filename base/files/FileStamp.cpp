#include "base/files/FileStamp.h"

#include <sys/stat.h>

#include "base/files/SysCalls.h"

FileStamp FileStamp::of(const std::string& path) {
  FileStamp stamp;
  struct stat st {};
  if (path.empty() || SysCalls::get().stat(path.c_str(), &st) != 0) return stamp;
  stamp.device_ = static_cast<uint64_t>(st.st_dev);
  stamp.inode_ = static_cast<uint64_t>(st.st_ino);
  stamp.modified_ns_ = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.bytes_ = static_cast<int64_t>(st.st_size);
  return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const {
  return same_file(other) && modified_ns_ == other.modified_ns_ && bytes_ == other.bytes_;
}

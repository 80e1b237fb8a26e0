#pragma once
// What a file or directory is on disk at one moment (device, inode,
// modification time, size), kept by an object that read it, to tell later
// whether another program changed or replaced it since.

#include <cstdint>
#include <string>

class FileStamp {
 public:
  // The stamp of path now (links followed); the empty stamp when there is none.
  static FileStamp of(const std::string& path);
  // Whether both stamps name one file with the same time and size.
  bool operator==(const FileStamp& other) const;
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
  // Whether both name one file (device and inode), whatever its time and
  // size: a directory's time moves with each entry made or removed in it.
  bool same_file(const FileStamp& other) const { return device_ == other.device_ && inode_ == other.inode_; }

 private:
  uint64_t device_ = 0, inode_ = 0;  // 0, 0: no file
  int64_t modified_ns_ = 0, bytes_ = 0;
};

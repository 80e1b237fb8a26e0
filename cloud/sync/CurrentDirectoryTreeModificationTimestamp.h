#pragma once
// The newest modification time of the local library tree as far as the
// system knows, kept per library root in the file "sync-" + R + ".time" of
// the cloud-server directory (R: get_library_root_hash). It only grows while
// the program runs; the file holds its decimal digits and nothing else.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/core/Path.h"

// md5_hex of the image library's root directory; the hash of the empty
// path without a library.
std::string get_library_root_hash();
// cloud-server directory / ("sync-" + get_library_root_hash() + ".time").
Path get_directory_tree_timestamp_file();

class CurrentDirectoryTreeModificationTimestamp {
 public:
  // The instance of the current library root, made anew (and read from its
  // file) when the root changed since the last call; never empty.
  static std::shared_ptr<CurrentDirectoryTreeModificationTimestamp> get_instance();
  // The value of the current root's file: its decimal digits (others
  // skipped, wrapping modulo 2^64), 0 when it cannot be read.
  static uint64_t read_timestamp_file();
  // Writes the decimal digits of value to the current root's file; a failure is ignored.
  static void write_timestamp_file(uint64_t value);

  CurrentDirectoryTreeModificationTimestamp(std::string key, uint64_t value) : key_(std::move(key)), value_(value) {}

  // The value, Unix seconds.
  uint64_t get_value() const;
  // Raises the value to t (Unix seconds) and writes the file; nothing when t is not newer.
  void update_value(uint64_t t);
  // The root hash the instance belongs to.
  const std::string& get_key() const { return key_; }

 private:
  mutable std::mutex mutex_;  // guards value_ and the file's writes
  const std::string key_;
  uint64_t value_;
};

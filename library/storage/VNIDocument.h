#pragma once
// A single-image document: a ZIP archive holding the files of one data
// bundle in a folder of the bundle's name. Reading takes the archive's
// annotation entry; extraction writes the bundle folder's files into a
// directory. Archives come from outside, so every entry is checked: sizes
// against limits, names as bare file names (none only this program writes),
// links refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"
#include "base/files/ArchiveLimits.h"

class DataBundle;
class VNMFile;

class VNIDocument {
 public:
  // What one archive may make the reader do; max_total_bytes bounds one extraction.
  using Limits = ArchiveLimits;

  VNIDocument();
  // Closes the archive.
  ~VNIDocument();
  VNIDocument(const VNIDocument&) = delete;
  VNIDocument& operator=(const VNIDocument&) = delete;

  // Opens the archive at path read-only and reads its annotation (the last
  // entry whose name ends in ".vnm"), whose stored and decoded sizes are
  // bounded by VNMFile::kMaxTextBytes. Running out of memory gives
  // VNError_OutOfMemory.
  VNErrorPtr open(const std::string& path);
  // The whole content of entry index: its declared size and compression
  // ratio are checked against the limits first, at most that many bytes are
  // read, and an entry that holds more, or fails to read, gives an error.
  VNResult<std::vector<uint8_t>> read_entry(int64_t index);
  // The content of entry index, checked as read_entry checks it, handed to
  // sink in blocks of 64 KiB; the first error (the sink's included).
  VNErrorPtr stream_entry(int64_t index, const std::function<VNErrorPtr(const uint8_t*, size_t)>& sink);
  // Writes the files directly inside the archive's top folders into directory
  // (safe writes streamed in blocks; names must be bare file names) and returns the first top
  // folder's name, or the first error. Needs a successful open.
  VNResult<std::string> extract_files(const std::string& directory);

  // The bytes of a new document holding bundle's files.
  static VNResult<std::vector<uint8_t>> create_from_bundle(const std::shared_ptr<DataBundle>& bundle);
  // create_from_bundle written safely to path (an existing file stays whole on failure).
  static VNErrorPtr save_bundle(const std::shared_ptr<DataBundle>& bundle, const std::string& path);

  void set_limits(const Limits& limits) { limits_ = limits; }

  const std::string& get_annotation_filename() const { return annotation_filename_; }
  const std::string& get_annotation_text() const { return annotation_text_; }
  const std::string& get_bundle_folder_name() const { return bundle_folder_name_; }
  std::shared_ptr<VNMFile> get_annotation() const { return annotation_; }

 private:
  class Archive;  // the libzip handle
  VNResult<std::vector<uint8_t>> read_entry(int64_t index, const Limits& limits);
  VNErrorPtr stream_entry(int64_t index, const Limits& limits,
                          const std::function<VNErrorPtr(const uint8_t*, size_t)>& sink);
  std::unique_ptr<Archive> archive_;
  std::string annotation_filename_;
  std::string annotation_text_;
  std::string bundle_folder_name_;
  std::shared_ptr<VNMFile> annotation_;
  Limits limits_;
};

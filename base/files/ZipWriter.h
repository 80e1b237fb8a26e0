#pragma once
// Builds a ZIP archive in memory: add files and directories under their
// entry names, close, then take the finished bytes from get_output().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class ZipWriter {
 public:
  ZipWriter();
  // Closes an archive that is still open (result ignored).
  ~ZipWriter();
  // The open archive refers back to this object: neither copied nor moved.
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // True when name may be used as an entry name: not empty, not absolute,
  // no ".." part, no zero byte, so that no extractor writes outside its folder.
  static bool is_safe_entry_name(const std::string& name);

  // Empties both buffers and abandons an archive that is still open.
  void clear();
  // Adds an entry holding the whole file at path (read when the archive is closed).
  VNResult<void> add_file(const std::string& entry_name, const std::string& path);
  // Adds a directory entry.
  VNResult<void> add_directory(const std::string& entry_name);
  // Finishes the archive into the output bytes; the archive is closed even on failure.
  VNResult<void> close();

  // The bytes of the archive after a successful close (empty before).
  const std::vector<uint8_t>& get_output() const;

 private:
  class Archive;  // the libzip side, kept out of this header
  std::unique_ptr<Archive> archive_;
};

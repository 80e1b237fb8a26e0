#pragma once
// Builds a ZIP archive: add files and directories under their entry names,
// close, then take the finished bytes from get_output(). With an output file
// the archive goes to disk instead, so that a large one never sits in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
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

  // Empties both buffers and abandons an archive that is still open; the
  // output file stays chosen.
  void clear();
  // Makes the following archives go to the file target (an empty path: back
  // to memory). The archive is written into a temporary file beside target
  // as it is closed (local headers and data, then the central directory) and
  // moved over target only when whole; a failed close keeps target as it
  // was and leaves no temporary. An archive without entries writes nothing.
  // Abandons an archive that is still open.
  void set_output_file(const Path& target);
  // Adds an entry holding the whole file at path (read when the archive is closed).
  VNResult<void> add_file(const std::string& entry_name, const std::string& path);
  // Adds a directory entry.
  VNResult<void> add_directory(const std::string& entry_name);
  // Finishes the archive into the output bytes; the archive is closed even on failure.
  VNResult<void> close();

  // Told by close, while it writes, the share of the archive written so far
  // (0 to 1), and once more just before a finished archive is put in place;
  // false stops the close there: it fails (cancelled) as any failed close,
  // leaving the output file and the bytes as they were.
  using CloseProgress = std::function<bool(double share)>;
  // Installs progress for the following closes (empty: none).
  void set_close_progress(CloseProgress progress);

  // The bytes of the archive after a successful close in memory (empty before,
  // and always empty with an output file).
  const std::vector<uint8_t>& get_output() const;

 private:
  class Archive;  // the libzip side, kept out of this header
  std::unique_ptr<Archive> archive_;
};

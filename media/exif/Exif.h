#pragma once
// The EXIF data of one image: parsed from an image file or raw EXIF bytes
// into a shared ExifHeader. A plain value of its user; one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"
#include "media/exif/JpegSegment.h"

class ExifHeader;

class Exif {
 public:
  // Parses the EXIF data of an image file; true when it had some. trace
  // names the call site in the crash-log trace. Errors: the file cannot be
  // read (VNError_Files_CannotReadFile), or it is no image a reader exists
  // for or its header cannot be read (the reader's error).
  VNResult<bool> readFromImageFile(const std::string& path, int trace);
  // The same as readFromImageFile.
  VNResult<bool> readFromImage(const std::string& path, int trace) { return readFromImageFile(path, trace); }
  // The same for a whole image file in memory.
  VNResult<bool> read_from_memory(const std::vector<uint8_t>& bytes);
  // Parses raw EXIF bytes (TIFF header first) into a new header; empty bytes
  // give false and keep the current header. Malformed data is no error.
  VNResult<bool> parse(const std::vector<uint8_t>& raw);
  // Back to the state after construction.
  void reset();

  // The header, empty when none was parsed or created.
  std::shared_ptr<ExifHeader> get_header_if_any() const { return header_; }
  // The header; a new empty one is made and kept when there is none.
  std::shared_ptr<ExifHeader> get_header();

  JfifRecord jfif;                        // data of a JFIF APP0 segment
  std::vector<JpegSegment> extra_segments;  // written after the EXIF segment
  std::vector<uint8_t> output;            // the rebuilt JPEG stream

 private:
  std::shared_ptr<ExifHeader> header_;
};

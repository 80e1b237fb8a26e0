#pragma once
// The EXIF data of one image: parsed from an image file or raw EXIF bytes
// into a shared ExifHeader. A plain value of its user; one thread at a time.
//
// Reading goes through libexif and gives typed access (orientation, capture
// time, camera, GPS). Writing back is the TIFF block writer and the JPEG
// segment walk that places the block in an exported JPEG; the byte and buffer
// readers serve both.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "media/exif/JpegSegment.h"

class BufferReader;
class ExifHeader;
class Path;

// The largest TIFF block that fits one APP1 segment (its 16-bit length
// counts itself, "Exif", two zero bytes and the block).
constexpr size_t kMaxExifSegmentTiffBytes = 65527;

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

  // Rebuilds a JPEG stream into output: its own APP1 and APP2 segments are
  // dropped, and after every APP0 segment the header's EXIF segment (when
  // there is a header) and the extra segments are inserted; the rest is
  // copied unchanged. A header too large for one segment loses its maker
  // note, then, if it still does not fit, the whole segment (both reported
  // to the crash log).
  VNResult<void> embed_into_jpeg(BufferReader& reader);
  // embed_into_jpeg over a copy of size bytes at data.
  VNResult<void> embed_into_jpeg_bytes(const uint8_t* data, size_t size);
  // embed_into_jpeg of the input file, written to the output file with the
  // safe write. An input that cannot be opened or read to its end gives
  // VNError_Files_CannotReadFile and leaves the output file alone.
  VNResult<void> embed_into_jpeg_file(const Path& input, const Path& output_path);
  // Skips the rest of one segment of marker; odd lengths are reported.
  static void skipJPEGMarkerSegment(BufferReader& reader, uint16_t marker);

  // The header, empty when none was parsed or created.
  std::shared_ptr<ExifHeader> get_header_if_any() const { return header_; }
  // The header; a new empty one is made and kept when there is none.
  std::shared_ptr<ExifHeader> get_header();
  // Replaces the header (a copy of this Exif otherwise shares its source's).
  void set_header(std::shared_ptr<ExifHeader> header) { header_ = std::move(header); }

  JfifRecord jfif;                        // data of a JFIF APP0 segment
  std::vector<JpegSegment> extra_segments;  // written after the EXIF segment
  std::vector<uint8_t> output;            // the rebuilt JPEG stream

 private:
  std::shared_ptr<ExifHeader> header_;
};

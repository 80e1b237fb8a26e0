#pragma once
// Decoder of an encoded image file. Readers are chosen by the first bytes of
// the data, never by a file name. Order of use: a factory, optionally
// set_read_flags, read_header; then get_size, get_exif_data, get_orientation
// and at most one decode per successful read_header. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "media/image/BitmapImage.h"

// Upper bounds for a decoded image; 0 means no bound.
struct DecodeLimits {
  uint32_t max_pixels = 0;  // width * height
  uint32_t max_edge = 0;    // width and height each
};

// Width and height in pixels.
struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// What a strip-wise decode gives: its size and pixel format, and the
// divisor of the file's width and height (1: full size).
struct StripDecodeInfo {
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat format = PixelFormat::RGBA8;
  double scale = 1.0;
};

// Read flags (bits).
constexpr uint16_t kReadFlagRequireImage = 1;  // a stream of coding tables only fails
constexpr uint16_t kReadFlagKeepExif = 4;      // keep the EXIF block of the header
constexpr uint16_t kReadFlagKeepExifToo = 8;   // the same as kReadFlagKeepExif

class ImageReader {
 public:
  // Where the bytes come from.
  enum SourceKind : int32_t { NoSource = 0, OwnedBytes = 1, CallerMemory = 2, File = 3 };

  virtual ~ImageReader();

  // Opens the source and reads the image header, keeping what the flags ask for.
  virtual VNResult<void> read_header();
  // The MIME type the reader decodes ("image/jpeg", ...).
  virtual std::string get_mime_type() const;
  // Decodes the pixels into a new image, reduced when a limit would be
  // exceeded; scale (may be null) receives the divisor of width and height.
  virtual VNResult<std::shared_ptr<BitmapImage>> decode(const DecodeLimits& limits, double* scale);
  // Whether begin_strips works for this reader; the base: no.
  virtual bool supports_strips() const;
  // Starts decoding the pixels row by row instead of decode, reduced as
  // decode would reduce them; the output's size and format. The base fails.
  virtual VNResult<StripDecodeInfo> begin_strips(const DecodeLimits& limits);
  // Decodes the next rows, at most max_rows, into rows bytes_per_row apart;
  // the number decoded, 0 once every row was given. Errors as decode's.
  virtual VNResult<int32_t> read_strip(uint8_t* data, int32_t bytes_per_row, int32_t max_rows);
  // The stored size, before any scaling.
  virtual VNResult<ImageSize> get_size() const;
  // A copy of the raw EXIF block (TIFF header first); empty when none was kept.
  virtual std::vector<uint8_t> get_exif_data() const;
  // The EXIF orientation (1 to 8, 1 when unknown).
  virtual int get_orientation() const;

  // A new reader for the MIME type, or empty when there is none.
  static std::shared_ptr<ImageReader> create_for_mime_type(const std::string& mime_type);
  // A reader for the file, recognised from its first 1024 bytes; the file is
  // opened again when the header is read. Errors: the file's read error, or
  // VNError_ImageReader_UnsupportedFormat.
  static VNResult<std::shared_ptr<ImageReader>> create_for_file(const Path& path);
  // A reader holding its own copy of bytes.
  static VNResult<std::shared_ptr<ImageReader>> create_for_bytes(const std::vector<uint8_t>& bytes);
  // A reader of the caller's memory, which must outlive the reader unchanged.
  static VNResult<std::shared_ptr<ImageReader>> create_for_memory(const uint8_t* data, size_t size);

  // Copies bytes into the reader and reads from the copy.
  void set_source_bytes(const std::vector<uint8_t>& bytes);
  // Reads size bytes at data, not copied.
  void set_source_memory(const uint8_t* data, size_t size);
  // Opens path when the header is read.
  void set_source_file(const Path& path);
  // Stores the low 16 bits of flags.
  void set_read_flags(int flags) { read_flags_ = uint16_t(flags); }
  // The current read flags; 255 until set.
  uint16_t get_read_flags() const { return read_flags_; }

 protected:
  SourceKind source_kind_ = NoSource;
  std::vector<uint8_t> owned_bytes_;
  const uint8_t* data_ = nullptr;
  Path file_path_;
  uint64_t data_size_ = 0;
  uint16_t read_flags_ = 255;
};

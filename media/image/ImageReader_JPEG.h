#pragma once
// JPEG decoding on libjpeg(-turbo): the header with its EXIF block, and the
// pixels at full size or reduced by DCT scaling to meet the caller's limits.

#include <cstdio>
#include <memory>
#include <vector>

#include "media/image/ImageReader.h"

struct JpegDecoderContext;

// A scale choice for libjpeg: the image is decoded at num / denom of its size.
struct JpegScale {
  unsigned num = 1;
  unsigned denom = 1;
};

// The scale that brings a width x height image within limits: an edge limit
// that the image exceeds picks num/8 from it, else a pixel limit picks
// num/8 from the square root of the ratio, else full size.
JpegScale choose_jpeg_scale(uint32_t width, uint32_t height, const DecodeLimits& limits);

class ImageReader_JPEG : public ImageReader {
 public:
  ImageReader_JPEG();
  ~ImageReader_JPEG() override;

  // Opens the source and reads the header; with flag 4 or 8 the first APP1
  // "Exif" segment becomes the EXIF block. Library errors give
  // VNError_ImageReader_CannotReadImage with a VNError_LibJPEG_Error cause.
  VNResult<void> read_header() override;
  // "image/jpeg".
  std::string get_mime_type() const override;
  // Grey JPEGs give Grey8, all others RGBA8 with opaque alpha. Errors:
  // VNError_ImageReader_CannotReadImage with the library or memory error.
  VNResult<std::shared_ptr<BitmapImage>> decode(const DecodeLimits& limits, double* scale) override;
  // Yes: libjpeg gives scanlines as they are decoded.
  bool supports_strips() const override;
  // The reduction decode would choose; the size is checked as decode checks it.
  VNResult<StripDecodeInfo> begin_strips(const DecodeLimits& limits) override;
  // The next scanlines; the decoder ends after the last.
  VNResult<int32_t> read_strip(uint8_t* data, int32_t bytes_per_row, int32_t max_rows) override;
  // The size in the header.
  VNResult<ImageSize> get_size() const override;
  // The EXIF block of the last header reading.
  std::vector<uint8_t> get_exif_data() const override;
  // orientation_from_exif_data of the EXIF block.
  int get_orientation() const override;

 private:
  struct ContextDeleter {
    void operator()(JpegDecoderContext* context) const;
  };
  struct FileCloser {
    void operator()(std::FILE* file) const;
  };

  // Frees the decoder context and closes the file.
  void release();
  // The reader's error for the libjpeg message in the context; frees the context.
  VNErrorPtr library_error();
  void extract_exif();

  std::unique_ptr<JpegDecoderContext, ContextDeleter> context_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<uint8_t> exif_data_;
};

#pragma once
// PNG decoding on libpng: every colour type and bit depth into RGBA8 or
// Grey8, at full size or within a pixel budget row by row, and the raw EXIF
// bytes of an eXIf chunk in front of the image data.

#include <memory>
#include <vector>

#include "media/image/ImageReader.h"

struct PngReadState;

class ImageReader_PNG : public ImageReader {
 public:
  ImageReader_PNG();
  ~ImageReader_PNG() override;

  // Reads every chunk in front of the image data (flags are not consulted).
  // Errors: VNError_ImageReader_CannotReadImage with ReaderError (no libpng
  // state, file not opened) or CorruptedImage (libpng error, data cut short).
  VNResult<void> read_header() override;
  // "image/png".
  std::string get_mime_type() const override;
  // Grey images give Grey8, all others RGBA8. A pixel budget or edge limit
  // shrinks by an integer factor while the rows are read, except for
  // interlaced images, which come at full size.
  VNResult<std::shared_ptr<BitmapImage>> decode(const DecodeLimits& limits, double* scale) override;
  // The size of the IHDR chunk; 0 x 0 before a header read.
  VNResult<ImageSize> get_size() const override;
  // The eXIf chunk's bytes as stored (TIFF header first).
  std::vector<uint8_t> get_exif_data() const override;
  // orientation_from_exif_data of those bytes.
  int get_orientation() const override;

 private:
  struct StateDeleter {
    void operator()(PngReadState* state) const;
  };

  std::unique_ptr<PngReadState, StateDeleter> state_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::vector<uint8_t> exif_data_;
};

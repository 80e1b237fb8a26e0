#pragma once
// One motion-JPEG frame decoded by libjpeg-turbo straight into an RGBA
// picture: first the header (so that a frame that does not decode, or that
// claims too many pixels, costs no picture), then the rows that the
// decoded image and the picture share. One frame per object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct BitmapImage;
struct CameraJpegContext;

class CameraJpegDecoder {
 public:
  CameraJpegDecoder();
  ~CameraJpegDecoder();
  CameraJpegDecoder(const CameraJpegDecoder&) = delete;
  CameraJpegDecoder& operator=(const CameraJpegDecoder&) = delete;

  // Reads the header of the bytes (kept by the caller until the decoder
  // goes); false when it does not read or claims more than max_pixels.
  bool read_header(const uint8_t* data, size_t size, uint64_t max_pixels);
  // The decoded size in pixels, after read_header.
  int32_t width() const;
  int32_t height() const;
  // Decodes into an RGBA picture: the overlap of image and picture is
  // copied, the rest of the picture is opaque black. False on a library
  // error (the picture is then partly written).
  bool decode_into(BitmapImage& picture);

 private:
  std::unique_ptr<CameraJpegContext> context_;
  std::vector<uint8_t> row_;  // one decoded row when the widths differ
};

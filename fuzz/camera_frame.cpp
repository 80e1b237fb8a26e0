// Bytes -> a camera frame (pixel format, size, bytes per line, data) ->
// the frame conversion. It must never read or write outside the frame or
// the picture, and a picture it gives has the frame's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/camera/CameraFrameConverter.h"
#include "media/image/BitmapImage.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

uint16_t take16(const uint8_t*& data, size_t& size) {
  uint16_t v = 0;
  if (size >= 2) {
    std::memcpy(&v, data, 2);
    data += 2;
    size -= 2;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small frames: the fuzzer's bytes are the pixels.
  static CameraFrameConverter converter(1 << 20);
  if (size < 1) return 0;
  CameraFrame frame;
  frame.format = static_cast<CameraFrame::Format>(data[0] % 3);
  ++data;
  --size;
  frame.width = int16_t(take16(data, size));
  frame.height = int16_t(take16(data, size));
  frame.bytes_per_line = int16_t(take16(data, size));
  // The bytes in a buffer of their own, so that a read past them shows.
  std::vector<uint8_t> bytes(data, data + size);
  frame.data = bytes.empty() ? nullptr : bytes.data();
  frame.size = bytes.size();
  const auto picture = converter.convert(frame);
  if (!picture) return 0;
  check(picture->width == frame.width && picture->height == frame.height);
  check(picture->format == PixelFormat::RGBA8 && picture->bytes_per_row == frame.width * 4);
  uint32_t sum = 0;
  for (int32_t y = 0; y < picture->height; ++y) sum += picture->row(y)[0] + picture->row(y)[picture->width * 4 - 1];
  (void)sum;
  return 0;
}

// Bytes -> recognition -> the reader chosen by content: header, size, EXIF
// block, orientation, and a decoding within a pixel and an edge limit; then
// a row-wise decoding, which must give the whole decoding's bytes. The
// first byte picks the read flags, so that both header paths run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int flags = data[0];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  (void)detect_image_mime_type(bytes);
  auto created = ImageReader::create_for_bytes(bytes);
  if (!created.ok()) return 0;
  ImageReader& reader = *created.value();
  reader.set_read_flags(flags);
  if (!reader.read_header().ok()) return 0;
  (void)reader.get_exif_data();
  (void)reader.get_orientation();
  auto size_result = reader.get_size();
  if (!size_result.ok()) return 0;
  // Even at 1/8 a claimed 65500 x 65500 decodes 67 million pixels of
  // nothing; the bound keeps runs fast without losing the header paths.
  const uint64_t pixels = uint64_t(size_result.value().width) * size_result.value().height;
  if (pixels > (uint64_t(1) << 26)) return 0;
  double scale = 0;
  auto image = reader.decode(DecodeLimits{1u << 18, 1024}, &scale);
  if (image.ok() && image.value()) {
    const BitmapImage& b = *image.value();
    volatile uint8_t sink = 0;
    if (b.height > 0 && b.bytes_per_row > 0) sink = b.row(b.height - 1)[b.bytes_per_row - 1];
    (void)sink;
  }
  // A new header reading makes the reader usable again.
  if (!reader.read_header().ok()) return 0;
  const DecodeLimits small{1u << 16, 0};
  auto whole = reader.decode(small, nullptr);
  if (!reader.supports_strips() || !reader.read_header().ok()) return 0;
  auto info = reader.begin_strips(small);
  if (!info.ok()) return 0;
  const int32_t stride = info->width * bytes_per_pixel(info->format);
  std::vector<uint8_t> rows(size_t(stride) * size_t(info->height));
  int32_t y = 0;
  while (y < info->height) {
    auto got = reader.read_strip(rows.data() + size_t(y) * size_t(stride), stride, 7);
    if (!got.ok()) return 0;
    if (got.value() <= 0) break;
    y += got.value();
  }
  if (!whole.ok() || !whole.value()) return 0;
  const BitmapImage& b = *whole.value();
  // Strips and the whole decode read the same scanlines.
  if (y != b.height || b.width != info->width || b.format != info->format ||
      (stride > 0 && std::memcmp(rows.data(), b.data, rows.size()) != 0))
    __builtin_trap();
  return 0;
}

// Bytes -> recognition -> the reader chosen by content: header, size, EXIF
// block, orientation, and a decoding within a pixel and an edge limit. The
// first byte picks the read flags, so that both header paths run.
#include <cstddef>
#include <cstdint>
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
  if (reader.read_header().ok()) (void)reader.decode(DecodeLimits{1u << 16, 0}, nullptr);
  return 0;
}

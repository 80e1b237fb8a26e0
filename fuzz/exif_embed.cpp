// The JPEG segment walk of EXIF writing, two ways: the first byte chooses
// between a fixed header embedded into a fuzzed JPEG stream, and a fuzzed
// EXIF block (parsed through libexif) embedded into a fixed stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/image/ImageWriter_JPEG.h"

namespace {

const std::vector<uint8_t>& fixed_stream() {
  static const std::vector<uint8_t> bytes = [] {
    auto image = BitmapImage::create(16, 8, PixelFormat::RGBA8).value();
    image->fill(0x806040FF);
    return ImageWriter_JPEG(80).write(image, nullptr);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool fuzzed_header = data[0] & 1;
  const std::vector<uint8_t> rest(data + 1, data + size);
  Exif exif;
  if (fuzzed_header) {
    if (!exif.parse(rest).ok()) return 0;
    auto h = exif.get_header();
    h->set_image_size(16, 8);
    h->set_orientation(1);
    h->set_software("Vindral");
    const auto& stream = fixed_stream();
    (void)exif.embed_into_jpeg_bytes(stream.data(), stream.size());
    // What was written reads back.
    Exif back;
    (void)back.read_from_memory(exif.output);
  } else {
    auto h = exif.get_header();
    h->set_software("Vindral");
    h->set_orientation(6);
    h->set_image_description("fuzz");
    JpegSegment extra;
    extra.marker = 0xFFEB;
    extra.length = 4;
    extra.bytes = {0xFF, 0xEB, 0, 4, 1, 2};
    exif.extra_segments.push_back(extra);
    (void)exif.embed_into_jpeg_bytes(rest.data(), rest.size());
  }
  return 0;
}

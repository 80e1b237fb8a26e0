/*
 * Builds small image files in memory and writes them into the scratch folder under the given name.
 * Both JPEG writers that take an orientation get their EXIF segment from one helper, and all image
 * writers save through write_bytes.
 */
#include "PhotoFixtures.h"

#include "media/support/TestImages.h"

namespace {

// The string is built from a range, so zero bytes inside the image data do not end it early.
void write_bytes(const Path& path, const Bytes& bytes) { fs_write_text(path, std::string(bytes.begin(), bytes.end())); }

std::vector<TestSegment> orientation_segments(uint16_t orientation) {
  std::vector<TestSegment> segments;
  // Tag 274 is the EXIF orientation; a value outside 1 to 8 is written as given.
  if (orientation != 0)
    segments.push_back({0xE1, exif_payload(TiffBlock().shorts(TiffBlock::Ifd0, 274, {orientation}).build())});
  return segments;
}

}  // namespace

PhotoFixtures::PhotoFixtures() = default;

void PhotoFixtures::jpeg(const std::string& name, int width, int height, uint16_t orientation) {
  write_bytes(*this / name, make_test_jpeg(width, height, 3, orientation_segments(orientation), 80, TestPattern::Flat));
}

void PhotoFixtures::jpeg_claiming(const std::string& name, int width, int height, uint16_t orientation) {
  // Only 16 x 16 pixels are ever encoded, so a huge claimed size costs no memory here.
  Bytes small = make_test_jpeg(16, 16, 3, orientation_segments(orientation), 80, TestPattern::Flat);
  write_bytes(*this / name, with_frame_size(small, width, height));
}

void PhotoFixtures::png(const std::string& name, int width, int height) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  write_bytes(*this / name, make_test_png(spec));
}

void PhotoFixtures::truncated_jpeg(const std::string& name) {
  // Cut inside the coding tables, before the frame header: a cut scan
  // would still decode, with the rest filled.
  Bytes bytes = make_test_jpeg(64, 48, 3);
  bytes.resize(100);
  write_bytes(*this / name, bytes);
}

void PhotoFixtures::text(const std::string& name, const std::string& content) { fs_write_text(*this / name, content); }

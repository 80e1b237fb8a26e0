/*
 * Splits a JPEG stream into segments and interprets the JFIF and EXIF ones. A caller reads a
 * marker first and passes it to read_jpeg_segment, which puts it back in front of the bytes. The
 * checks and the JFIF parser therefore count offsets from the marker: two bytes of marker, two of
 * length, then the payload.
 */
#include "media/exif/JpegSegments.h"

#include <algorithm>
#include <string>

#include "media/exif/ByteOrder.h"

namespace {

constexpr int64_t kCopyChunk = 32768;

// The text from pos to the next zero byte or the end.
std::string text_at(const std::vector<uint8_t>& bytes, size_t pos) {
  std::string text;
  while (pos < bytes.size() && bytes[pos] != 0) text += char(bytes[pos++]);
  return text;
}

}  // namespace

uint16_t read_jpeg_marker(BufferReader& reader) {
  uint8_t b[2] = {0, 0};
  if (reader.read(b, 2) != 2) return 0;
  return uint16_t(b[0] << 8 | b[1]);
}

// The 0 that read_jpeg_marker returns at the end of the data also counts as a marker without
// length.
bool jpeg_marker_has_length(uint16_t marker) { return marker >= 0xFF00 && !(marker >= 0xFFD0 && marker <= 0xFFD9); }

JpegSegment read_jpeg_segment(BufferReader& reader, uint16_t marker) {
  JpegSegment segment;
  segment.marker = marker;
  segment.bytes = {uint8_t(marker >> 8), uint8_t(marker)};
  if (!jpeg_marker_has_length(marker)) return segment;
  uint8_t b[2] = {0, 0};
  if (reader.read(b, 2) != 2) return segment;
  segment.bytes.push_back(b[0]);
  segment.bytes.push_back(b[1]);
  segment.length = uint16_t(b[0] << 8 | b[1]);
  // The length field counts its own two bytes, so 16 means 14 bytes of payload. A length of 0 or 1
  // leaves just the marker and the field.
  if (segment.length >= 2) {
    const size_t start = segment.bytes.size();
    segment.bytes.resize(start + segment.length - 2, 0);
    reader.read(segment.bytes.data() + start, segment.length - 2);
  }
  return segment;
}

void copy_remaining_bytes(BufferReader& reader, std::vector<uint8_t>& output, int64_t maximum) {
  std::vector<uint8_t> buffer;
  while (maximum > 0) {
    const int64_t n = std::min(maximum, kCopyChunk);
    buffer.assign(size_t(n), 0);
    const int64_t got = reader.read(buffer.data(), n);
    if (got > 0) output.insert(output.end(), buffer.begin(), buffer.begin() + got);
    // A short read lowers the remainder by what arrived, so 70,000 bytes in full reads come as
    // 32,768, 32,768 and 4,464.
    maximum -= std::max<int64_t>(got, 0);
    // A source that delivers nothing without being at its end would loop for ever.
    if (reader.at_end() || got <= 0) break;
  }
}

bool is_jfif_segment(const std::vector<uint8_t>& segment) { return text_at(segment, 4) == "JFIF"; }

bool is_exif_segment(const std::vector<uint8_t>& segment) {
  // The name ends with a zero at byte 8 and the TIFF header starts at byte 10; its 8 bytes make up
  // the minimum of 18.
  if (text_at(segment, 4) != "Exif" || segment.size() < 18) return false;
  return segment[10] == 'I' || segment[10] == 'M';
}

void parse_jfif_segment(const std::vector<uint8_t>& segment, JfifRecord& record) {
  // Skips marker, length and the five bytes of "JFIF" with its zero; the fixed fields then end at
  // byte 18.
  size_t pos = 9;
  record.version_major = read_u8(segment, pos);
  record.version_minor = read_u8(segment, pos);
  record.density_unit = read_u8(segment, pos);
  record.density_x = read_u16(segment, pos, true);
  record.density_y = read_u16(segment, pos, true);
  record.thumbnail_width = read_u8(segment, pos);
  record.thumbnail_height = read_u8(segment, pos);
  const size_t expected = size_t(3) * record.thumbnail_width * record.thumbnail_height;
  const size_t rest = segment.size() > 18 ? segment.size() - 18 : 0;
  // A thumbnail is kept just when its size matches exactly: 10 by 10 pixels need 300 bytes.
  // Otherwise one left from earlier use of the record is cleared.
  if (expected != 0 && rest == expected)
    record.thumbnail.assign(segment.begin() + 18, segment.end());
  else
    record.thumbnail.clear();
}

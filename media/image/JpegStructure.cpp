#include "media/image/JpegStructure.h"

#include <cstring>

namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kTem = 0x01;

bool is_restart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The position of the first marker after a scan's coded data that starts at
// pos, or size when the data ends first. Inside coded data 0xFF is followed
// by a stuffed zero or a restart marker; anything else is the next marker.
size_t skip_coded_data(const uint8_t* data, size_t size, size_t pos) {
  while (pos < size) {
    const void* found = std::memchr(data + pos, 0xFF, size - pos);
    if (!found) return size;
    pos = size_t(static_cast<const uint8_t*>(found) - data);
    if (pos + 1 >= size) return size;
    const uint8_t next = data[pos + 1];
    if (next == 0x00 || is_restart(next)) {
      pos += 2;
    } else if (next == 0xFF) {
      pos += 1;  // fill byte before a marker
    } else {
      return pos;
    }
  }
  return size;
}

}  // namespace

bool jpeg_ends_early(const uint8_t* data, size_t size) {
  if (!data || size < 2 || data[0] != 0xFF || data[1] != kSoi) return false;
  size_t pos = 2;
  while (true) {
    while (pos < size && data[pos] == 0xFF && pos + 1 < size && data[pos + 1] == 0xFF) ++pos;  // fill bytes
    if (pos + 2 > size) return true;
    if (data[pos] != 0xFF) {
      // Stray bytes between segments: decoders skip to the next marker.
      const void* found = std::memchr(data + pos, 0xFF, size - pos);
      if (!found) return true;
      pos = size_t(static_cast<const uint8_t*>(found) - data);
      continue;
    }
    const uint8_t marker = data[pos + 1];
    if (marker == kEoi) return false;
    if (marker == kTem || is_restart(marker) || marker == 0x00) {
      pos += 2;
      continue;
    }
    if (pos + 4 > size) return true;
    const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
    if (length < 2 || pos + 2 + length > size) return true;
    pos += 2 + length;
    if (marker == kSos) pos = skip_coded_data(data, size, pos);
  }
}

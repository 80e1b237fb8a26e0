#pragma once
// One segment of a JPEG stream, and the data of a JFIF APP0 segment.

#include <cstdint>
#include <vector>

struct JpegSegment {
  uint16_t marker = 0;         // such as 0xFFE0
  uint16_t length = 0;         // the length field; 0 for a marker without one
  std::vector<uint8_t> bytes;  // all of it, marker and length field included
};

struct JfifRecord {
  uint8_t version_major = 0;
  uint8_t version_minor = 0;
  uint8_t density_unit = 0;
  uint16_t density_x = 0;
  uint16_t density_y = 0;
  uint8_t thumbnail_width = 0;
  uint8_t thumbnail_height = 0;
  std::vector<uint8_t> thumbnail;  // RGB bytes
};

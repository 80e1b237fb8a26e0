#pragma once
// One TIFF directory entry. Only the member of the entry's type holds values;
// entries of other types (SBYTE, SSHORT, FLOAT, DOUBLE) keep tag and type only.

#include <cstdint>
#include <string>
#include <vector>

#include "media/exif/Rational.h"

// TIFF field types.
enum ExifType : uint32_t {
  kExifByte = 1,
  kExifAscii = 2,
  kExifShort = 3,
  kExifLong = 4,
  kExifRational = 5,
  kExifSByte = 6,
  kExifUndefined = 7,
  kExifSShort = 8,
  kExifSLong = 9,
  kExifSRational = 10,
  kExifFloat = 11,
  kExifDouble = 12,
};

struct ExifEntry {
  uint16_t tag = 0;
  uint32_t type = 0;                // TIFF field type as read
  std::vector<uint8_t> bytes;       // BYTE and UNDEFINED
  std::vector<uint16_t> shorts;     // SHORT
  std::vector<uint32_t> longs;      // LONG
  std::vector<int32_t> slongs;      // SLONG
  std::vector<Rational> rationals;  // RATIONAL
  std::vector<SRational> srationals;  // SRATIONAL
  std::string text;                 // ASCII, without its terminating zero byte

  // Removes every value; tag and type stay.
  void clear_values();
};

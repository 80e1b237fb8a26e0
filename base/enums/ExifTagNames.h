#pragma once
// The EXIF tags this system knows, one table per TIFF directory: the tag's
// English name, its TIFF field type and its value count. Built once at first
// use and only read afterwards (from any thread, without locks).

#include <cstdint>
#include <map>

// One known tag.
struct ExifTagInfo {
  const char* name;  // English name of the Exif standard
  uint32_t type;     // TIFF field type: 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 7 UNDEFINED, 10 SRATIONAL
  uint16_t count;    // number of values; 0 means any number
};

// Tag number -> its row.
using ExifTagTable = std::map<uint16_t, ExifTagInfo>;

namespace enum_names {

// The main image directory (IFD0), 32 rows.
const ExifTagTable& exif_ifd0_tags();
// The Exif directory that tag 34665 points to, 57 rows.
const ExifTagTable& exif_exif_tags();
// The GPS directory that tag 34853 points to, 31 rows; it starts at tag 0.
const ExifTagTable& exif_gps_tags();

}  // namespace enum_names

// The row of tag in table, or null when the table does not hold it.
const ExifTagInfo* find_exif_tag(const ExifTagTable& table, uint16_t tag);

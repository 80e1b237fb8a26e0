#pragma once
// The one place that parses TIFF structures: libexif reads the raw EXIF
// bytes, and its entries are copied into our directories.

#include <cstdint>
#include <vector>

class ExifHeader;

// Fills header's IFD0, Exif and GPS directories from raw EXIF bytes (TIFF
// header first). Blocks under 8 bytes give empty directories.
void read_tiff_with_libexif(const std::vector<uint8_t>& bytes, ExifHeader& header);

#pragma once
// Reading JPEG streams segment by segment, and the checks of JFIF and EXIF segments.

#include <cstdint>
#include <vector>

#include "media/exif/BufferReader.h"
#include "media/exif/JpegSegment.h"

// Two bytes, big-endian; 0 when fewer than two could be read.
uint16_t read_jpeg_marker(BufferReader& reader);
// True for markers from 0xFF00 except the restart markers, SOI and EOI (0xFFD0 to 0xFFD9).
bool jpeg_marker_has_length(uint16_t marker);
// The segment of marker (already read): its length field and payload, the
// payload padded with zeros when the data ends early.
JpegSegment read_jpeg_segment(BufferReader& reader, uint16_t marker);
// Appends the rest of the data, at most maximum bytes, in chunks of 32,768.
void copy_remaining_bytes(BufferReader& reader, std::vector<uint8_t>& output, int64_t maximum);

// The text from byte 4 to the next zero byte is "JFIF".
bool is_jfif_segment(const std::vector<uint8_t>& segment);
// The text from byte 4 is "Exif", the segment has 18 bytes or more and its
// TIFF header starts with "I" or "M".
bool is_exif_segment(const std::vector<uint8_t>& segment);
// Fills record from a JFIF segment's bytes (marker and length included).
void parse_jfif_segment(const std::vector<uint8_t>& segment, JfifRecord& record);

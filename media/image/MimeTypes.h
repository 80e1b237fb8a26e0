#pragma once
// MIME types, file suffixes and recognition of image data by its first bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The MIME type of a suffix (any ASCII letter case), "" when unknown.
std::string mime_type_for_suffix(const std::string& suffix);
// The MIME type of a file name's suffix, "" when it has none or it is unknown.
std::string mime_type_for_filename(const std::string& filename);
// The suffix (no dot) for a MIME type, compared exactly; "unknown" otherwise.
std::string suffix_for_mime_type(const std::string& mime_type);
// "image/png", "image/jpeg" or "" from the first bytes of data.
std::string detect_image_mime_type(const uint8_t* data, size_t size);
std::string detect_image_mime_type(const std::vector<uint8_t>& bytes);
// Purpose 0 reading, 1 writing: JPEG and PNG always, PPM for writing only.
bool is_supported_image_mime_type(const std::string& mime_type, int purpose);

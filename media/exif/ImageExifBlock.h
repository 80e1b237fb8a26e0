#pragma once
// The EXIF block of a whole image file, which only the image readers can
// find. Declared here for Exif and defined in media/image/ImageExifBlock.cpp
// by the reader of the file's format, so that exif/ needs nothing of image/.
#include <cstdint>
#include <vector>

#include "base/core/VNResult.h"

class Path;

// The raw EXIF bytes of the image file at file (empty: none), its format
// told from head, its first bytes: VNError_ImageReader_UnsupportedFormat for
// no image a reader exists for, or the reader's error for its header.
VNResult<std::vector<uint8_t>> read_image_file_exif_block(const Path& file, const std::vector<uint8_t>& head);
// The same for a whole image file in memory.
VNResult<std::vector<uint8_t>> read_image_bytes_exif_block(const std::vector<uint8_t>& bytes);

#pragma once
// Whole-file image loading and the orientation of raw EXIF bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "media/image/BitmapImage.h"

// The whole image of a JPEG or PNG file at full size, not rotated. A file
// that cannot be read or is no such image gives
// VNError_ImageReader_CannotReadImage with the reason as cause; errors of
// the reader come back unchanged.
VNResult<std::shared_ptr<BitmapImage>> load_image_from_file(const Path& path);

// The EXIF orientation (IFD0 tag 274 as one SHORT) of raw EXIF bytes; 1 when
// there is none. Values outside 1 to 8 come back unchanged.
int orientation_from_exif_data(const std::vector<uint8_t>& exif_bytes);

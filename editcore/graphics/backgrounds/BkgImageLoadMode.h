#pragma once
// How much of its image file a background reads when it is made or read.

#include <cstdint>

enum class BkgImageLoadMode : int32_t {
  MetadataOnly = 0,  // only the EXIF data; the pixel size stays unknown
  Header = 1,        // the pixel size from the header, then the EXIF data
  NoImage = 2,       // nothing from the file: only the JSON parameters
  FullImage = 3,     // the decoded picture, then the EXIF data
};

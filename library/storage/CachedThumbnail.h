#pragma once
// The thumbnail a bundle's cache folder holds.

#include <cstdint>
#include <string>

struct CachedThumbnail {
  int32_t width = 0;     // pixels
  int32_t height = 0;    // pixels
  std::string filename;  // name inside the cache folder
};

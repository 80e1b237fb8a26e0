#pragma once
// A file of the document's data bundle that a part of the annotation owns.

#include <cstdint>
#include <string>

struct AuxiliaryFile {
  std::string filename;   // name inside the bundle
  std::string mime_type;
  uint8_t kind = 0;       // 0 background image, 1 text-box detail image, 2 text-box audio recording
};

#pragma once
// What a caller asks of a font when registering or choosing one. Every font
// the editor registers carries an empty name and zero keys.

#include <cstdint>
#include <string>

struct FontDescription {
  std::string name;        // compared byte for byte; empty matches every font
  int32_t exact_key1 = 0;  // compared only when the requested value is not 0
  int32_t exact_key2 = 0;  // compared only when the requested value is not 0
  uint16_t nearest_key = 0;  // the closest value wins
};

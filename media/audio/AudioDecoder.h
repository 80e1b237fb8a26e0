#pragma once
// Reads an audio note back as 16-bit mono samples, one decoded frame at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  // Opens the file at path; called once on a fresh decoder.
  virtual VNResult<void> open(const std::string& path) = 0;
  // The samples of the next decoded frame; empty at the end of the audio.
  virtual VNResult<std::vector<int16_t>> decode_next() = 0;
};

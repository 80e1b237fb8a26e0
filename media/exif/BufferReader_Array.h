#pragma once
// Reads its own copy of a byte array.

#include <vector>

#include "media/exif/BufferReader.h"

class BufferReader_Array : public BufferReader {
 public:
  BufferReader_Array(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  // Position at or past the size.
  bool at_end() const override { return position_ >= int64_t(bytes_.size()); }
  // min(n, what is left); a position outside the data is reported and delivers nothing.
  int64_t read(uint8_t* destination, int64_t n) override;
  // A seek past the end is reported and stops at the end.
  void seek_relative(int32_t n) override;

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

#pragma once
// A source of bytes for the JPEG segment walk.

#include <cstddef>
#include <cstdint>

class BufferReader {
 public:
  virtual ~BufferReader();
  // True when no byte is left to read.
  virtual bool at_end() const = 0;
  // Copies up to n bytes to destination; the number delivered.
  virtual int64_t read(uint8_t* destination, int64_t n) = 0;
  // Moves the read position by n (>= 0) bytes.
  virtual void seek_relative(int32_t n) = 0;
};

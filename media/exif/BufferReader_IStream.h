#pragma once
// Reads an input stream that it does not own.

#include <istream>

#include "media/exif/BufferReader.h"

class BufferReader_IStream : public BufferReader {
 public:
  explicit BufferReader_IStream(std::istream* stream) : stream_(stream) {}
  // The end of the stream, or a stream that failed: nothing more will come.
  bool at_end() const override { return !stream_->good(); }
  // Up to n bytes; the number actually read.
  int64_t read(uint8_t* destination, int64_t n) override;
  // Moves the stream's read position by n from where it is.
  void seek_relative(int32_t n) override;
  // True when the stream failed for another reason than reaching its end.
  bool failed() const { return stream_->bad() || (stream_->fail() && !stream_->eof()); }

 private:
  std::istream* stream_;
};

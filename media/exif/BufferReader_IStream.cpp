/*
 * Passes reads and seeks on to a standard stream, whose state flags decide whether more bytes can
 * come.
 */
#include "media/exif/BufferReader_IStream.h"

int64_t BufferReader_IStream::read(uint8_t* destination, int64_t n) {
  if (n <= 0 || !stream_->good()) return 0;
  stream_->read(reinterpret_cast<char*>(destination), std::streamsize(n));
  // A short read also sets the stream's end flag, so at_end is true afterwards.
  return int64_t(stream_->gcount());
}

void BufferReader_IStream::seek_relative(int32_t n) { stream_->seekg(n, std::ios::cur); }

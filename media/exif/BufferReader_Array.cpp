/*
 * Serves bytes from memory through a position that read and seek_relative move forward. Both
 * methods limit a request to the data that is there, so the position stays between 0 and the size
 * as long as seeks are not negative.
 */
#include "media/exif/BufferReader_Array.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/core/CrashLog.h"

int64_t BufferReader_Array::read(uint8_t* destination, int64_t n) {
  const int64_t size = int64_t(bytes_.size());
  if (position_ < 0 || position_ > size) {
    crash_log_message("BufferReader_Array::read", "size:" + std::to_string(size) + " pos:" +
                                                      std::to_string(position_) + " n:" + std::to_string(n));
    return 0;
  }
  // With 10 bytes, position 8 and n 5, this gives 2. A negative n gives 0, so nothing is copied
  // and the position stays.
  const int64_t count = std::max<int64_t>(0, std::min(n, size - position_));
  if (count > 0) std::memcpy(destination, bytes_.data() + position_, size_t(count));
  position_ += count;
  return count;
}

void BufferReader_Array::seek_relative(int32_t n) {
  const int64_t size = int64_t(bytes_.size());
  // The sum is 64-bit because position_ is, so a large n cannot wrap around.
  if (position_ + n > size) {
    crash_log_message("BufferReader_Array::seek_relative",
                      "size:" + std::to_string(size) + " pos:" + std::to_string(position_) +
                          " n:" + std::to_string(n) + " new-pos:" + std::to_string(position_ + n) + "\n");
    position_ = size;
    return;
  }
  position_ += n;
}

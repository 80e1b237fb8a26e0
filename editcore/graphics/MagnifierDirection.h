#pragma once
// The side of the magnified point on which a magnifier opens: x in the low
// and y in the high signed 16-bit half of one 32-bit value, each -1, 0 or +1.
// Zero means no preferred side.

#include <cstdint>

class MagnifierDirection {
 public:
  // No preferred side.
  constexpr MagnifierDirection() = default;
  // The direction (x, y); each should be -1, 0 or +1.
  constexpr MagnifierDirection(int16_t x, int16_t y)
      : value_(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                    (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16))) {}
  // The direction held in a packed value.
  static constexpr MagnifierDirection from_value(int32_t value) {
    MagnifierDirection d;
    d.value_ = value;
    return d;
  }

  // The packed 32-bit value.
  constexpr int32_t get_value() const { return value_; }
  // The horizontal part (low half).
  constexpr int16_t get_x() const { return static_cast<int16_t>(static_cast<uint32_t>(value_) & 0xFFFFu); }
  // The vertical part (high half).
  constexpr int16_t get_y() const { return static_cast<int16_t>(static_cast<uint32_t>(value_) >> 16); }
  constexpr bool operator==(const MagnifierDirection& o) const { return value_ == o.value_; }
  constexpr bool operator!=(const MagnifierDirection& o) const { return value_ != o.value_; }

 private:
  int32_t value_ = 0;
};

#pragma once
// Packed colours as drawing code takes them: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7 (0xAARRGGBB).

#include <cstdint>

// The word with its alpha byte replaced.
constexpr uint32_t rgba_with_alpha(uint32_t word, uint8_t alpha) {
  return (word & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}

// 0 stays 0 (no colour at all); any other word gets its alpha byte replaced.
constexpr uint32_t rgba_with_alpha_unless_none(uint32_t word, uint8_t alpha) {
  return word == 0 ? 0 : rgba_with_alpha(word, alpha);
}

// The opaque word between the first colour (t = 0) and the second (t = 1);
// t outside 0 to 1 is taken as the nearer end. Channels are 0 to 255.
uint32_t mix_rgb(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, float t);

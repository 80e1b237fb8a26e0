/*
 * Turns the lead byte's run of leading one bits into a sequence length, then adds six bits per
 * continuation byte; the scalar variant filters that result.
 */
#include "editcore/graphics/text/Utf8.h"

uint32_t utf8_next(const char*& p) {
  const auto lead = static_cast<unsigned char>(*p);
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  int length = 0;
  while (length < 8 && (lead & (0x80u >> length))) ++length;
  ++p;
  if (length == 1 || length > 6) return 0;
  // 0xE2 has three leading ones, so 0x7F >> 3 keeps 0x0F and leaves 2.
  uint32_t value = lead & (0x7Fu >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(*p);
    // A NUL is no continuation byte, so the text's end is never passed.
    if ((next & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (next & 0x3Fu);
    ++p;
  }
  return value;
}

uint32_t utf8_next_scalar(const char*& p) {
  const uint32_t value = utf8_next(p);
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

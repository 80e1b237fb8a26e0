#pragma once
// Word wrap of UTF-8 text with a libharu font. libharu counts bytes, so every
// count it gives is cut back to a character boundary; a word wider than the
// line breaks at the line's width, and a line too narrow for one character
// still takes one, so that wrapping always advances.

#include <cstddef>
#include <string>
#include <vector>

#include <hpdf.h>

class PdfTextMeasure {
 public:
  // Bytes from the start of text (len bytes) that make the next line of
  // width points at font_size: libharu's word-wrapped count, else its count
  // without word wrap, else one whole character; never inside a character.
  // 0 only for an empty text.
  static std::size_t next_line_bytes(HPDF_Font font, const char* text, std::size_t len, double width,
                                     double font_size);
  // text cut into lines of width points; a line feed ends a line and is not
  // kept. An empty text gives no lines.
  static std::vector<std::string> wrap(HPDF_Font font, const std::string& text, double width, double font_size);
  // n moved back to the start of the UTF-8 character it falls in (at most
  // three bytes back, so that a run of stray continuation bytes is cut as it is).
  static std::size_t to_char_boundary(const char* text, std::size_t len, std::size_t n);
  // Bytes of the character at the start of text: its lead byte and the
  // continuation bytes it announces that follow; 1 for a byte of no character.
  static std::size_t char_bytes(const char* text, std::size_t len);
  // Width of text in points at font_size.
  static double text_width(HPDF_Font font, const std::string& text, double font_size);
};

#include "render/report/PdfTextMeasure.h"

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t measure_bytes(HPDF_Font font, const char* text, std::size_t len, double width, double font_size,
                          bool word_wrap) {
  // libharu takes a 32-bit length; a longer rest is measured in its first part.
  const auto n = static_cast<HPDF_UINT>(len > 0x7FFFFFFF ? 0x7FFFFFFF : len);
  const std::size_t fit =
      HPDF_Font_MeasureText(font, reinterpret_cast<const HPDF_BYTE*>(text), n, static_cast<HPDF_REAL>(width),
                            static_cast<HPDF_REAL>(font_size), 0, 0, word_wrap ? HPDF_TRUE : HPDF_FALSE, nullptr);
  return fit > len ? len : fit;
}

}  // namespace

std::size_t PdfTextMeasure::to_char_boundary(const char* text, std::size_t len, std::size_t n) {
  if (n >= len) return len;
  std::size_t back = n;
  for (int steps = 0; steps < 3 && back > 0 && is_continuation_byte(text[back]); ++steps) --back;
  return is_continuation_byte(text[back]) ? n : back;
}

std::size_t PdfTextMeasure::char_bytes(const char* text, std::size_t len) {
  if (len == 0) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t want = 1;
  if (lead >= 0xF0 && lead < 0xF8) want = 4;
  else if (lead >= 0xE0) want = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0) want = 2;
  std::size_t n = 1;
  while (n < want && n < len && is_continuation_byte(text[n])) ++n;
  return n;
}

std::size_t PdfTextMeasure::next_line_bytes(HPDF_Font font, const char* text, std::size_t len, double width,
                                            double font_size) {
  if (len == 0) return 0;
  std::size_t n = to_char_boundary(text, len, measure_bytes(font, text, len, width, font_size, true));
  if (n == 0) n = to_char_boundary(text, len, measure_bytes(font, text, len, width, font_size, false));
  if (n == 0) n = char_bytes(text, len);
  return n;
}

std::vector<std::string> PdfTextMeasure::wrap(HPDF_Font font, const std::string& text, double width,
                                              double font_size) {
  std::vector<std::string> lines;
  // libharu stops at a zero byte, as the text does for it.
  const std::size_t end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  std::size_t pos = 0;
  while (pos < end) {
    const std::size_t n = next_line_bytes(font, text.data() + pos, end - pos, width, font_size);
    std::size_t line_len = n;
    if (line_len > 0 && text[pos + line_len - 1] == '\n') --line_len;
    lines.emplace_back(text, pos, line_len);
    pos += n;
  }
  return lines;
}

double PdfTextMeasure::text_width(HPDF_Font font, const std::string& text, double font_size) {
  const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                               static_cast<HPDF_UINT>(text.size()));
  return w.width * font_size / 1000.0;
}

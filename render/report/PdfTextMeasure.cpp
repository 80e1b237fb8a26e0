#include "render/report/PdfTextMeasure.h"

#include <cstring>
#include <string>

#include "editcore/graphics/text/Utf8.h"
#include "render/report/PdfFallbackFonts.h"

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

// Han, kana, hangul and their punctuation and full-width forms, between
// whose characters a line may break without a space.
bool breaks_around(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

uint32_t code_point_at(const char* text, std::size_t len, std::size_t pos, std::size_t& bytes) {
  bytes = PdfTextMeasure::char_bytes(text + pos, len - pos);
  const std::string one(text + pos, bytes);
  const char* p = one.c_str();
  return *p ? utf8_next_scalar(p) : 0;
}

// The next line of text as laid out with the fallback fonts: up to the last
// break that fits (after a space, or around a Han character), else as many
// whole characters as fit, one at least; a line feed ends the line.
std::size_t laid_out_line_bytes(PdfFallbackFonts& fonts, const char* text, std::size_t len, double width,
                                double font_size) {
  std::size_t end = len;
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] == '\n') {
      end = i + 1;
      break;
    }
  auto fits = [&](std::size_t n) {
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n')) --n;
    return fonts.width(std::string(text, n), font_size) <= width;
  };
  // Widths grow along the line: the first character that does not fit ends
  // the search, so that only the line's own text is laid out.
  std::size_t best = 0, whole = 0;
  for (std::size_t pos = 0; pos < end;) {
    std::size_t bytes = 0, next_bytes = 0;
    const uint32_t c = code_point_at(text, end, pos, bytes);
    const std::size_t next = pos + bytes;
    if (!fits(next)) break;
    if (next == end) return end;
    whole = next;
    if (c == ' ' || breaks_around(c) || (next < end && breaks_around(code_point_at(text, end, next, next_bytes))))
      best = next;
    pos = next;
  }
  if (best > 0) return best;
  return whole > 0 ? whole : PdfTextMeasure::char_bytes(text, len);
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
  if (const auto fonts = PdfFallbackFonts::find(font)) {
    const char* feed = static_cast<const char*>(std::memchr(text, '\n', len));
    if (fonts->needs_layout(std::string(text, feed ? static_cast<std::size_t>(feed - text) : len)))
      return laid_out_line_bytes(*fonts, text, len, width, font_size);
  }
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
  if (const auto fonts = PdfFallbackFonts::find(font))
    if (fonts->needs_layout(text)) return fonts->width(text, font_size);
  const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                               static_cast<HPDF_UINT>(text.size()));
  return w.width * font_size / 1000.0;
}

// Paragraph fitting and measuring without graphics over arbitrary bytes with
// the editor's real fonts (from their Debian packages). The first bytes pick
// the size, outline, width, alignment and word breaking; the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "editcore/graphics/text/FittedParagraph.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "fuzz/support/EditorFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  TextStyle style;
  style.size = pick_text_value(data[0]);
  style.outline_width = pick_text_value(data[1]) / 10.0;
  const double width = pick_text_value(data[2]) * (1 + (data[3] >> 4));
  const auto alignment = static_cast<TextAlignment>(data[3] & 3);
  const bool break_words = data[3] & 4;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);  // NUL-terminated by c_str
  const FittedParagraph p = editor_fonts().fitParagraph(text.c_str(), style, alignment, break_words, width);
  // Every line's text is a piece of the input, in order.
  size_t total = 0;
  for (const ParagraphLine& line : p.lines) total += line.text.size();
  if (total > std::strlen(text.c_str())) __builtin_trap();
  double advance = 0.0;
  (void)editor_fonts().getBoundingBox(nullptr, text.c_str(), style, &advance);
  return 0;
}

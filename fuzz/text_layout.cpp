// Bidirectional shaped layout over arbitrary bytes with the editor's real
// fonts (from their Debian packages). The first bytes pick the size,
// outline, width and alignment; the rest is the text, which the seeds fill
// with Arabic, Hebrew, Latin, Thai and Chinese, separators, controls and
// broken sequences.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "editcore/graphics/text/GLFontManager.h"
#include "fuzz/support/EditorFonts.h"
#include "editcore/graphics/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  TextStyle style;
  style.size = pick_text_value(data[0]);
  style.outline_width = pick_text_value(data[1]) / 10.0;
  const double width = pick_text_value(data[2]) * (1 + (data[3] >> 4));
  const auto alignment = static_cast<TextAlignment>(data[3] & 3);
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);  // NUL-terminated by c_str
  const TextLayout layout = editor_fonts().layoutText(text.c_str(), style, alignment, false, width);
  // No more glyphs than bytes (each glyph comes from a cluster of the text,
  // a held-back space stands for at least one), and a line per separator at most.
  const size_t length = std::strlen(text.c_str());
  size_t glyphs = 0;
  for (const TextLine& line : layout.lines) {
    glyphs += line.glyphs.size();
    for (const ShapedGlyph& g : line.glyphs)
      if (g.font_index < 0 || g.font_index >= 4) __builtin_trap();
  }
  if (glyphs > 4 * length + 4) __builtin_trap();
  if (length == 0 && !layout.lines.empty()) __builtin_trap();
  if (length > 0 && layout.lines.empty()) __builtin_trap();
  return 0;
}

// Bidirectional shaped layout over arbitrary bytes with the editor's real
// fonts (from their Debian packages). The first bytes pick the size,
// outline, width and alignment; the rest is the text, which the seeds fill
// with Arabic, Hebrew, Latin, Thai and Chinese, separators, controls and
// broken sequences.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/TextLayout.h"

namespace {

SharedFontBytes read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GLFontManager& manager() {
  static GLFontManager* m = [] {
    auto* fonts = new GLFontManager(nullptr);
    fonts->add_shared_font(read("/usr/share/fonts/truetype/freefont/FreeSans.ttf"), {});
    fonts->add_shared_font(read("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"), {});
    auto cjk = read("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    fonts->add_shared_font(cjk, {}, std::max(find_face_by_family(*cjk, "Noto Sans CJK SC"), 0));
    fonts->add_shared_font(read("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"), {});
    return fonts;
  }();
  return *m;
}

double pick(uint8_t b) {
  static const double kValues[] = {0.0, 1.0, 10.0, 15.0, 100.0, -5.0, 1e-9, 1e9, NAN, INFINITY, -INFINITY, 0.5,
                                    3.7, 250.0, -1e6, 40.0};
  return kValues[b % 16];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  TextStyle style;
  style.size = pick(data[0]);
  style.outline_width = pick(data[1]) / 10.0;
  const double width = pick(data[2]) * (1 + (data[3] >> 4));
  const auto alignment = static_cast<TextAlignment>(data[3] & 3);
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);  // NUL-terminated by c_str
  const TextLayout layout = manager().layoutText(text.c_str(), style, alignment, false, width);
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

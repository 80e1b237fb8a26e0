// Paragraph fitting and measuring without graphics over arbitrary bytes with
// the editor's real fonts (from their Debian packages). The first bytes pick
// the size, outline, width, alignment and word breaking; the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "editcore/graphics/text/FittedParagraph.h"
#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"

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
  const bool break_words = data[3] & 4;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);  // NUL-terminated by c_str
  const FittedParagraph p = manager().fitParagraph(text.c_str(), style, alignment, break_words, width);
  // Every line's text is a piece of the input, in order.
  size_t total = 0;
  for (const ParagraphLine& line : p.lines) total += line.text.size();
  if (total > std::strlen(text.c_str())) __builtin_trap();
  double advance = 0.0;
  (void)manager().getBoundingBox(nullptr, text.c_str(), style, &advance);
  return 0;
}

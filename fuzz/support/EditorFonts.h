#pragma once
// The editor's four real fonts (from their Debian packages) in one font
// manager without graphics, and the sizes and widths the text targets pick
// from their first bytes, hostile ones among them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <utility>

#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"

// Read in one piece: byte by byte, the 20 MB CJK font took most of a
// minute in the sanitizer build, all of it counted to the first input.
inline SharedFontBytes read_font_file(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  FontBytes bytes(size_t(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return std::make_shared<const FontBytes>(std::move(bytes));
}

// Made once per process and kept to its end.
inline GLFontManager& editor_fonts() {
  static GLFontManager* m = [] {
    auto* fonts = new GLFontManager(nullptr);
    fonts->add_shared_font(read_font_file("/usr/share/fonts/truetype/freefont/FreeSans.ttf"), {});
    fonts->add_shared_font(read_font_file("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"), {});
    auto cjk = read_font_file("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    fonts->add_shared_font(cjk, {}, std::max(find_face_by_family(*cjk, "Noto Sans CJK SC"), 0));
    fonts->add_shared_font(read_font_file("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"), {});
    return fonts;
  }();
  return *m;
}

// One of 16 values, zero, NaN and the infinities included.
inline double pick_text_value(uint8_t b) {
  static const double kValues[] = {0.0, 1.0, 10.0, 15.0, 100.0, -5.0, 1e-9, 1e9, NAN, INFINITY, -INFINITY, 0.5,
                                   3.7, 250.0, -1e6, 40.0};
  return kValues[b % 16];
}

#pragma once
// One glyph of a shaped line (FontManager::layoutText). Positions are in
// 1/16384 em, the HarfBuzz font scale, as shaping returned them.

#include <cstdint>

struct ShapedGlyph {
  int32_t font_index = 0;     // index of the font in the manager's font list
  uint32_t glyph_index = 0;   // the font's glyph index
  bool whitespace = false;    // the text byte at the glyph's cluster is a tab, line feed or space
  int32_t x_advance = 0;
  int32_t y_advance = 0;
  int32_t x_offset = 0;
  int32_t y_offset = 0;
};

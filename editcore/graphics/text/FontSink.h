#pragma once
// Whatever receives the fonts of a font provider: the editing context, which
// registers them with its font manager.

#include <cstdint>

#include "editcore/graphics/text/FontBytes.h"

class FontSink {
 public:
  virtual ~FontSink() = default;
  // Registers the face face_index of the font file bytes (empty or broken
  // bytes included: they fail at first use); returns the new font's id.
  virtual int32_t add_font(const SharedFontBytes& bytes, int face_index) = 0;
};

#pragma once
// The text interface of the drawing layer: registering and choosing fonts,
// measuring, drawing and fitting text. Lengths are in drawing units.

#include <cstdint>
#include <string>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/FontDescription.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/TextAlignment.h"

class EditCoreGraphics;
struct FittedParagraph;
struct TextLayout;

class FontManager {
 public:
  virtual ~FontManager();
  // Nothing; kept for the interface.
  virtual void hook();
  // Registers a font file; the id of the entry with the same path when there is one.
  virtual int32_t addFontFile(const std::string& path, const FontDescription& description) = 0;
  // Puts the best-matching font first in the font order.
  virtual void selectFont(const FontDescription& description) = 0;
  // The box of a one-line text relative to the pen start on the baseline; advance,
  // when given, receives the pen after the last character. gfx may be null: then
  // only advances and metrics are used and no GL call is made.
  virtual BoundingBox getBoundingBox(EditCoreGraphics* gfx, const char* text, const TextStyle& style,
                                     double* advance = nullptr) = 0;
  // Draws text from (x, y) on the baseline along the unit direction (dx, dy),
  // all outlines beneath all glyphs; grow lets texture pyramids grow. Returns 0.
  virtual int renderString(EditCoreGraphics* gfx, const char* text, const TextStyle& style, int grow,
                           double x, double y, double dx, double dy) = 0;
  // Breaks text into lines of width; break_words allows cuts inside a word.
  virtual FittedParagraph fitParagraph(const char* text, const TextStyle& style, TextAlignment alignment,
                                       bool break_words, double width) = 0;
  // Lays text out in lines of shaped glyphs for width, in any mix of
  // directions: one paragraph per separator, each run shaped with the font
  // that covers most of it, lines filled at white space and aligned. Long
  // words are always cut; break_words is kept for the interface.
  virtual TextLayout layoutText(const char* text, const TextStyle& style, TextAlignment alignment,
                                bool break_words, double width) = 0;
  // Draws every line of a fitted paragraph from origin (x, y) along (dx, dy);
  // the OR of the lines' renderString results.
  virtual int renderParagraph(EditCoreGraphics* gfx, const FittedParagraph& paragraph, const TextStyle& style,
                              int grow, double x, double y, double dx, double dy) = 0;
  // Draws every line of a layout from origin (x, y) along (dx, dy), each
  // line's outlines beneath its glyphs. Returns 0.
  virtual int renderLayout(EditCoreGraphics* gfx, const TextLayout& layout, const TextStyle& style, int grow,
                           double x, double y, double dx, double dy) = 0;
  // Outlines a fitted paragraph's bounds (white) and box (magenta).
  virtual void renderParagraphFrames(EditCoreGraphics* gfx, const FittedParagraph& paragraph, double x,
                                     double y, double dx, double dy) = 0;
  // Settings kept for the interface; nothing consults them.
  virtual void setReservedA(int32_t value) = 0;
  virtual void setReservedB(int32_t value) = 0;
  // The stamp copied into every glyph texture handed out (starts at 0).
  virtual void setUseStamp(int32_t stamp) = 0;
  virtual int32_t getUseStamp() = 0;
};

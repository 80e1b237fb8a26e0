#pragma once
// Fills lines greedily from shaped directional runs (FontManager::layoutText).
// Widths are in 1/16384 em. Left-to-right runs give their glyphs from the
// front and break after a word; right-to-left runs, whose glyphs come in
// visual order, give them from the end (the logically first part) and keep
// the breaking space at the line's left end. The leading spaces of a
// right-to-left run are held back and shown at the right end of its last
// line when they fit there.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editcore/graphics/text/ShapedGlyph.h"
#include "editcore/graphics/text/TextLayout.h"

class LineBreaker {
 public:
  // The glyphs of one directional run in visual order.
  struct Run {
    bool rtl = false;
    std::vector<ShapedGlyph> glyphs;
  };

  // Lines of width / size ems at most; a width that is negative or not a
  // number gives 0 (one glyph a line).
  LineBreaker(double width, double size);

  // Breaks one paragraph's runs (in visual order) into lines; the paragraph
  // always ends its last line, and one without glyphs makes one empty line.
  void add_runs(std::vector<Run> runs);
  // Adds one empty line (a paragraph of a separator only).
  void add_empty_line();

  // The maximum line width, in 1/16384 em.
  int32_t maximum_width() const { return maximum_width_; }
  // The finished lines: x, y and left 0, right the line's width in 1/16384 em.
  const std::vector<TextLine>& lines() const { return lines_; }
  std::vector<TextLine>& lines() { return lines_; }

 private:
  // Glyphs [begin, end) of a run are still to be placed.
  struct Queued {
    bool rtl = false;
    std::vector<ShapedGlyph> glyphs;
    size_t begin = 0;
    size_t end = 0;
  };

  // Takes glyphs into the current line until it is full or the queue is empty.
  void fill_line();
  // Each takes what fits of run into the current line; true when the line is full.
  bool take_ltr(Queued& run);
  bool take_rtl(Queued& run);
  void append(const ShapedGlyph& glyph);
  void finish_line();

  int32_t maximum_width_ = 0;
  std::deque<Queued> queue_;
  std::vector<ShapedGlyph> line_;
  int64_t line_width_ = 0;
  bool held_ = false;         // leading spaces of a right-to-left run wait for its last line
  int64_t held_width_ = 0;
  ShapedGlyph held_glyph_;
  std::vector<TextLine> lines_;
};

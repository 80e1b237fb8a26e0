#pragma once
// Fills lines greedily from shaped directional runs (FontManager::layoutText),
// taking the runs in logical order so that the first line holds the start
// of the paragraph. Widths are in 1/16384 em. Left-to-right runs give their
// glyphs from the front and break after a word; right-to-left runs, whose
// glyphs come in visual order, give them from the end (the logically first
// part) and keep the breaking space at the line's left end. The leading
// spaces of a right-to-left run that starts a line are held back and shown
// at the right end of its last line when they fit there. A line made of
// several runs is put in visual order afterwards, by the paragraph's levels
// over the line's own bytes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editcore/graphics/text/ShapedGlyph.h"
#include "editcore/graphics/text/TextLayout.h"

class BidiParagraph;

class LineBreaker {
 public:
  // The glyphs of one directional run in visual order.
  struct Run {
    bool rtl = false;
    std::vector<ShapedGlyph> glyphs;
    // Where the clusters of its glyphs start in those given to add_runs.
    size_t first_cluster = 0;
  };

  // Lines of width / size ems at most; a width that is negative or not a
  // number gives 0 (one glyph a line).
  LineBreaker(double width, double size);

  // Breaks one paragraph's runs, in logical order, into lines; the paragraph
  // always ends its last line, and one without glyphs makes one empty line.
  // With paragraph (which the runs come from) and clusters (the byte offset
  // in its text of every glyph's cluster, each run's from its first_cluster
  // on), each line's glyphs are then put in visual order for that line;
  // without them they stay in the order taken, the visual order of a single run.
  void add_runs(std::vector<Run> runs, const BidiParagraph* paragraph = nullptr,
                const std::vector<size_t>* clusters = nullptr);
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
    const size_t* clusters = nullptr;  // of the glyphs, while reordering
    size_t begin = 0;
    size_t end = 0;
  };

  // Takes glyphs into the current line until it is full or the queue is empty.
  void fill_line();
  // Each takes what fits of run into the current line; true when the line is full.
  bool take_ltr(Queued& run);
  bool take_rtl(Queued& run);
  void append(const ShapedGlyph& glyph, size_t cluster);
  // Notes that line_ from index start on came from one run.
  void add_piece(size_t start, bool rtl);
  // Puts the current line's glyphs in visual order (rules L1 and L2 of the
  // bidirectional algorithm over the line's bytes).
  void reorder_line();
  void finish_line();

  int32_t maximum_width_ = 0;
  std::deque<Queued> queue_;
  const BidiParagraph* paragraph_ = nullptr;  // while lines of several runs are made
  std::vector<ShapedGlyph> line_;
  // While reordering: the cluster of each of line_'s glyphs, and where each
  // run's glyphs start in line_ (logical order).
  std::vector<size_t> line_clusters_;
  struct Piece {
    size_t start;
    bool rtl;
  };
  std::vector<Piece> pieces_;
  int64_t line_width_ = 0;
  bool held_ = false;         // leading spaces of a right-to-left run wait for its last line
  int64_t held_width_ = 0;
  ShapedGlyph held_glyph_;
  size_t held_cluster_ = 0;
  std::vector<size_t> order_;  // scratch of reorder_line
  std::vector<ShapedGlyph> visual_;
  std::vector<TextLine> lines_;
};

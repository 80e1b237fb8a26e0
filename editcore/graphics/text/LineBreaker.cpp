#include "editcore/graphics/text/LineBreaker.h"

#include <cmath>
#include <limits>

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();
constexpr double kUnitsPerEm = 16384.0;

}  // namespace

LineBreaker::LineBreaker(double width, double size) {
  const double units = width / size * kUnitsPerEm;
  // Truncated; a zero size gives an unbounded (or, for width 0, no) width.
  if (!(units >= 0.0))
    maximum_width_ = 0;
  else if (units >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    maximum_width_ = std::numeric_limits<int32_t>::max();
  else
    maximum_width_ = static_cast<int32_t>(units);
}

void LineBreaker::add_runs(std::vector<Run> runs) {
  for (Run& run : runs) {
    Queued queued;
    queued.rtl = run.rtl;
    queued.glyphs = std::move(run.glyphs);
    queued.end = queued.glyphs.size();
    queue_.push_back(std::move(queued));
  }
  do {
    fill_line();
    finish_line();
  } while (!queue_.empty());
  held_ = false;
  held_width_ = 0;
}

void LineBreaker::add_empty_line() {
  line_.clear();
  line_width_ = 0;
  finish_line();
}

void LineBreaker::fill_line() {
  bool full = false;
  while (!full && !queue_.empty()) {
    Queued& run = queue_.front();
    full = run.rtl ? take_rtl(run) : take_ltr(run);
    if (run.begin >= run.end) queue_.pop_front();
  }
}

void LineBreaker::append(const ShapedGlyph& glyph) {
  line_.push_back(glyph);
  line_width_ += glyph.x_advance;
}

bool LineBreaker::take_ltr(Queued& run) {
  const std::vector<ShapedGlyph>& g = run.glyphs;
  int64_t w = line_width_;
  size_t opportunity = kNone;  // a space right after a word: the line may end before it
  size_t take = run.end - run.begin;
  bool full = false;
  for (size_t i = run.begin; i < run.end; ++i) {
    w += g[i].x_advance;
    if (i > run.begin && g[i].whitespace && !g[i - 1].whitespace) opportunity = i;
    if (w > maximum_width_) {
      if (opportunity != kNone)
        take = opportunity - run.begin;
      else if (!line_.empty())
        take = 0;
      else
        take = i == run.begin ? 1 : i - run.begin;
      full = true;
      break;
    }
  }
  for (size_t k = 0; k < take; ++k) append(g[run.begin + k]);
  run.begin += take;
  // The next line does not start with the space it broke at.
  while (run.begin < run.end && g[run.begin].whitespace) ++run.begin;
  return full;
}

bool LineBreaker::take_rtl(Queued& run) {
  const std::vector<ShapedGlyph>& g = run.glyphs;
  if (!held_)
    while (run.end > run.begin && g[run.end - 1].whitespace) {
      --run.end;
      held_ = true;
      held_width_ += g[run.end].x_advance;
      held_glyph_ = g[run.end];
    }
  int64_t w = line_width_;
  size_t space = kNone;  // the space met nearest the run's start
  size_t from = run.begin;
  bool full = false;
  for (size_t n = run.end; n-- > run.begin;) {
    w += g[n].x_advance;
    if (g[n].whitespace) space = n;
    if (w > maximum_width_) {
      if (space != kNone)
        from = space;
      else if (!line_.empty())
        from = run.end;
      else
        from = n;
      full = true;
      break;
    }
  }
  for (size_t k = from; k < run.end; ++k) append(g[k]);
  run.end = from;
  if (run.begin >= run.end && held_) {
    if (line_width_ + held_width_ <= maximum_width_) {
      ShapedGlyph spaces = held_glyph_;
      spaces.x_advance = static_cast<int32_t>(held_width_);
      append(spaces);
    }
    held_ = false;
    held_width_ = 0;
  }
  return full;
}

void LineBreaker::finish_line() {
  TextLine line;
  line.right = static_cast<double>(line_width_);
  line.glyphs = std::move(line_);
  lines_.push_back(std::move(line));
  line_.clear();
  line_width_ = 0;
}

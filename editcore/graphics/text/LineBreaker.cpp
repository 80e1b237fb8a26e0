#include "editcore/graphics/text/LineBreaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editcore/graphics/text/bidi/BidiLine.h"
#include "editcore/graphics/text/bidi/BidiParagraph.h"

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();
constexpr double kBreakerUnitsPerEm = 16384.0;

}  // namespace

LineBreaker::LineBreaker(double width, double size) {
  const double units = width / size * kBreakerUnitsPerEm;
  // Truncated; a zero size gives an unbounded (or, for width 0, no) width.
  if (!(units >= 0.0))
    maximum_width_ = 0;
  else if (units >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    maximum_width_ = std::numeric_limits<int32_t>::max();
  else
    maximum_width_ = static_cast<int32_t>(units);
}

void LineBreaker::add_runs(std::vector<Run> runs, const BidiParagraph* paragraph,
                           const std::vector<size_t>* clusters) {
  paragraph_ = clusters ? paragraph : nullptr;
  for (const Run& run : runs)
    // Without a cluster for every glyph the lines cannot be reordered.
    if (paragraph_ && (run.first_cluster > clusters->size() ||
                       clusters->size() - run.first_cluster < run.glyphs.size()))
      paragraph_ = nullptr;
  for (Run& run : runs) {
    Queued queued;
    queued.rtl = run.rtl;
    queued.glyphs = std::move(run.glyphs);
    queued.end = queued.glyphs.size();
    if (paragraph_) queued.clusters = clusters->data() + run.first_cluster;
    queue_.push_back(std::move(queued));
  }
  do {
    fill_line();
    finish_line();
  } while (!queue_.empty());
  held_ = false;
  held_width_ = 0;
  paragraph_ = nullptr;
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

void LineBreaker::append(const ShapedGlyph& glyph, size_t cluster) {
  line_.push_back(glyph);
  if (paragraph_) line_clusters_.push_back(cluster);
  line_width_ += glyph.x_advance;
}

void LineBreaker::add_piece(size_t start, bool rtl) {
  if (paragraph_ && line_.size() > start) pieces_.push_back({start, rtl});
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
  const size_t piece = line_.size();
  for (size_t k = 0; k < take; ++k) append(g[run.begin + k], run.clusters ? run.clusters[run.begin + k] : 0);
  add_piece(piece, false);
  run.begin += take;
  // The next line does not start with the space it broke at.
  while (run.begin < run.end && g[run.begin].whitespace) ++run.begin;
  return full;
}

bool LineBreaker::take_rtl(Queued& run) {
  const std::vector<ShapedGlyph>& g = run.glyphs;
  auto cluster = [&](size_t i) { return run.clusters ? run.clusters[i] : 0; };
  // Only spaces that would start a line wait; after other text on the line
  // they are the space between it and this run.
  if (!held_ && line_.empty())
    while (run.end > run.begin && g[run.end - 1].whitespace) {
      --run.end;
      held_ = true;
      held_width_ += g[run.end].x_advance;
      held_glyph_ = g[run.end];
      held_cluster_ = cluster(run.end);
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
  const size_t piece = line_.size();
  for (size_t k = from; k < run.end; ++k) append(g[k], cluster(k));
  const bool took = from < run.end;
  // The logically first glyph taken, drawn rightmost of them.
  const size_t first_taken = took ? cluster(run.end - 1) : held_cluster_;
  run.end = from;
  if (run.begin >= run.end && held_) {
    if (line_width_ + held_width_ <= maximum_width_) {
      ShapedGlyph spaces = held_glyph_;
      spaces.x_advance = static_cast<int32_t>(held_width_);
      // Reordering keeps it to the right of what this run put on the line.
      append(spaces, first_taken);
    }
    held_ = false;
    held_width_ = 0;
  }
  add_piece(piece, true);
  return full;
}

void LineBreaker::reorder_line() {
  const size_t n = line_.size();
  // The glyphs in text order, those of one cluster in the order shaping
  // gave them. The runs were taken in text order, each left-to-right one
  // ascending and each right-to-left one descending by cluster.
  std::vector<size_t>& order = order_;
  order.clear();
  for (size_t p = 0; p < pieces_.size(); ++p) {
    const size_t begin = pieces_[p].start, end = p + 1 < pieces_.size() ? pieces_[p + 1].start : n;
    if (!pieces_[p].rtl) {
      for (size_t i = begin; i < end; ++i) order.push_back(i);
      continue;
    }
    for (size_t group_end = end; group_end > begin;) {
      size_t group = group_end - 1;
      while (group > begin && line_clusters_[group - 1] == line_clusters_[group_end - 1]) --group;
      for (size_t i = group; i < group_end; ++i) order.push_back(i);
      group_end = group;
    }
  }
  auto in_text_order = [&](size_t a, size_t b) {
    return line_clusters_[a] != line_clusters_[b] ? line_clusters_[a] < line_clusters_[b] : a < b;
  };
  if (order.size() != n) {
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
  }
  if (!std::is_sorted(order.begin(), order.end(), in_text_order))
    std::sort(order.begin(), order.end(), in_text_order);

  const size_t first = line_clusters_[order.front()], last = line_clusters_[order.back()];
  // Every character that begins at or before the last cluster.
  const BidiLine bidi(*paragraph_, first, last - first + 1);
  std::vector<ShapedGlyph>& visual = visual_;
  visual.clear();
  auto cluster_at = [&](size_t k) { return line_clusters_[order[k]]; };
  // How many glyphs have clusters before offset.
  auto below = [&](size_t offset) {
    return static_cast<size_t>(std::partition_point(order.begin(), order.end(),
                                                    [&](size_t i) { return line_clusters_[i] < offset; }) -
                               order.begin());
  };
  // The runs cover the line's bytes from its first cluster on, each glyph's cluster in one of them.
  size_t placed = 0;
  for (const BidiRun& run : bidi.runs()) {
    // The glyphs whose clusters start inside the run: order[lo, hi).
    const size_t lo = below(run.offset), hi = below(run.offset + run.length);
    placed += hi - lo;
    if (!(run.level & 1)) {
      for (size_t k = lo; k < hi; ++k) visual.push_back(line_[order[k]]);
      continue;
    }
    // Right to left: clusters from the last to the first, each cluster's
    // glyphs in their own order.
    for (size_t end = hi; end > lo;) {
      size_t begin = end - 1;
      while (begin > lo && cluster_at(begin - 1) == cluster_at(end - 1)) --begin;
      for (size_t k = begin; k < end; ++k) visual.push_back(line_[order[k]]);
      end = begin;
    }
  }
  // Should a glyph fall outside every run, the line keeps the order it was taken in.
  if (placed == n) line_.swap(visual);
}

void LineBreaker::finish_line() {
  if (paragraph_ && !line_.empty()) reorder_line();
  line_clusters_.clear();
  pieces_.clear();
  TextLine line;
  line.right = static_cast<double>(line_width_);
  line.glyphs = std::move(line_);
  lines_.push_back(std::move(line));
  line_.clear();
  line_width_ = 0;
}

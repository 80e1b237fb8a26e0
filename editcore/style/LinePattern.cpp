/*
 * Cuts a polyline into dashes by walking its segments and the pattern's segments side by side,
 * then turns each dash into closed outlines for the clipping library. The cursor brings in the
 * position within the pattern and takes the new one out, so consecutive paths share one running
 * pattern. Outlining checks ranges first, cuts with the line width as scale, adjusts the first and
 * last dash, and then builds plain rectangles or runs the library's offsetter. Reading keeps
 * unusable patterns, which are cut as solid.
 */
#include "editcore/style/LinePattern.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Drawing.h"
#include "base/json/JsonErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

const char* const kCutTag = "LinePattern::applyLinePatternToPath";

LinePatternDash whole_path(const std::vector<GPoint>& path) { return LinePatternDash{path, false, false}; }

// Integer units, truncated towards zero. Dash points lie within the checked
// range unless a cursor was handed in with a negative remainder, which moves
// the first cut back along the line; clamping keeps that conversion defined.
ClipperLib::cInt to_clipper(double v) {
  constexpr double kLimit = 4503599627370496.0;  // 2^52
  v *= 4096;
  // The negated tests also catch NaN, which becomes -kLimit instead of reaching the cast.
  if (!(v > -kLimit)) v = -kLimit;
  if (!(v < kLimit)) v = kLimit;
  return static_cast<ClipperLib::cInt>(v);
}

ClipperLib::IntPoint to_clipper(const GPoint& p) { return {to_clipper(p.x), to_clipper(p.y)}; }

// NaN fails both comparisons, so a point that is not finite counts as out of range.
bool in_range(const GPoint& p) {
  return std::fabs(p.x) <= LinePattern::kMaxCoordinate && std::fabs(p.y) <= LinePattern::kMaxCoordinate;
}

}  // namespace

LinePattern::LinePattern()
    : pattern{{10000, LinePatternSegmentType::flat}, {0, LinePatternSegmentType::round}} {}

bool LinePattern::operator==(const LinePattern& other) const {
  if (pattern.size() != other.pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (!(pattern[i].length == other.pattern[i].length) || pattern[i].segment_type != other.pattern[i].segment_type)
      return false;
  return true;
}

bool LinePattern::is_solid() const { return pattern.size() == 2 && pattern[1].length == 0; }

bool LinePattern::can_advance() const {
  double sum = 0;
  for (const auto& s : pattern) {
    if (!(std::isfinite(s.length) && s.length >= 0)) return false;
    sum += s.length;
  }
  return sum > 0;
}

// Any two segments with a second length of 0 give 0, whatever the first length is. Since equality
// ignores the flags, a pattern whose flags differ from the standard one still gets its index.
int LinePattern::get_standard_index() const {
  if (is_solid()) return 0;
  for (int i = 1; i < standard_line_pattern_count(); ++i)
    if (getStandardLinePattern(i) == *this) return i;
  return -1;
}

std::vector<LinePatternDash> LinePattern::applyLinePatternToPath(const std::vector<GPoint>& path,
                                                                 const LinePattern& pattern, double scale) {
  LinePatternState cursor(pattern);
  return applyLinePatternToPath(path, pattern, cursor, scale);
}

// Worked example: a straight path of length 10, pattern 4, 2.5 and scale 1 give dashes from 0 to 4
// and from 6.5 to 10. The cursor ends in segment 0, drawing, with 0.5 remaining, so the next path
// opens with a dash of 0.5. The early returns leave the cursor as it was.
std::vector<LinePatternDash> LinePattern::applyLinePatternToPath(const std::vector<GPoint>& path,
                                                                 const LinePattern& pattern,
                                                                 LinePatternState& cursor, double scale) {
  std::vector<LinePatternDash> dashes;
  if (path.size() < 2) return dashes;
  // A pattern that cannot advance would cut forever: draw it solid.
  if (!(scale > 0 && std::isfinite(scale)) || !pattern.can_advance()) {
    dashes.push_back(whole_path(path));
    return dashes;
  }
  const auto& segments = pattern.pattern;
  const int n = static_cast<int>(segments.size());
  if (cursor.segment_index < 0 || cursor.segment_index >= n) {
    crash_log_message(kCutTag, "pattern.pattern.size()=" + std::to_string(n) +
                                   " patternIdx=" + std::to_string(cursor.segment_index));
    cursor = LinePatternState(pattern);
  }
  int index = cursor.segment_index;
  bool drawing = cursor.drawing;
  // Reads the segment at index, so it must run before index moves on.
  auto emit_piece = [&](std::vector<GPoint>& piece) {
    const LinePatternSegment& s = segments[index];
    dashes.push_back({std::move(piece), s.length == 0, s.segment_type == LinePatternSegmentType::round});
    piece.clear();
  };

  // From here to the loop's end rem and len are in image units: what is left of the pattern
  // segment and of the path segment.
  double rem = scale * cursor.remaining;
  double len = point_distance(path[0], path[1]);
  double divisor = len == 0 ? 1 : len;
  std::vector<GPoint> piece;
  if (drawing) piece.push_back(path[0]);
  std::size_t i = 1;
  int cuts = 0;
  bool capped = false;
  while (true) {
    // On a tie the path segment ends, rem becomes 0 and the cut falls at the start of the next
    // path segment.
    if (!(len > rem)) {  // the path segment ends first (or a NaN is involved)
      rem -= len;
      if (drawing) piece.push_back(path[i]);
      if (i + 1 >= path.size()) break;
      len = divisor = point_distance(path[i], path[i + 1]);
      ++i;
      continue;
    }
    len -= rem;
    // Only a negative rem brings a path segment of length 0 here. Its two ends coincide, so any
    // divisor other than 0 yields path[i].
    if (divisor == 0) {
      soft_warn(false, kCutTag, "lineSegmentLength=0");
      divisor = 0.1;
    }
    // Measured back from path[i]: len is the distance still ahead, divisor the segment's full
    // length. The point closes the current dash or, at the end of a gap, opens the next one. A
    // drawn segment of length 0 therefore gets the same point twice.
    piece.push_back(path[i] - (len / divisor) * (path[i] - path[i - 1]));
    if (++cuts >= kMaxCuts) {
      // Tiny segments on a long path: the rest of the path is one last dash.
      crash_log_message(kCutTag, "too many dashes, the rest of the path is drawn solid");
      piece.insert(piece.end(), path.begin() + static_cast<std::ptrdiff_t>(i), path.end());
      emit_piece(piece);
      capped = true;
      break;
    }
    if (drawing) emit_piece(piece);
    index = (index + 1) % n;
    // Flipped apart from index: with three segments, segment 0 is drawn in one round and skipped
    // in the next. That is why the cursor carries both.
    drawing = !drawing;
    rem = scale * segments[index].length;
  }
  // The piece is empty while a gap is being skipped, so a path ending in a gap adds nothing here.
  if (!capped && piece.size() >= 2) emit_piece(piece);
  cursor.segment_index = static_cast<int16_t>(index);
  cursor.drawing = drawing;
  // Back in pattern units, so the next call may use another scale.
  cursor.remaining = rem / scale;
  return dashes;
}

ClipperLib::Paths LinePattern::apply(const std::vector<GPoint>& path, const LinePattern& pattern,
                                     bool start_flat, bool end_flat, double w) {
  LinePatternState cursor(pattern);
  return apply(path, pattern, start_flat, end_flat, cursor, w);
}

ClipperLib::Paths LinePattern::apply(const std::vector<GPoint>& path, const LinePattern& pattern,
                                     bool start_flat, bool end_flat, LinePatternState& cursor, double w) {
  ClipperLib::Paths result;
  for (const GPoint& p : path)
    if (!in_range(p)) return result;
  if (!(w > 0 && w <= kMaxWidth)) return result;

  std::vector<LinePatternDash> dashes = applyLinePatternToPath(path, pattern, cursor, w);
  if (dashes.empty()) return result;
  // Closes a gap at the end: with pattern 4, 2.5, w = 1 and a length of 12, the last dash would
  // stop at 10.5 and is drawn on to 12.
  if (pattern.force_extend_to_endpoint) dashes.back().points.back() = path.back();
  if (pattern.force_end_to_flat) {
    const bool first_is_dot = dashes.front().is_dot;
    // round_ends covers both ends of a dash, so a line that is one single dash loses both round
    // ends to one flat cap.
    if (start_flat && !first_is_dot) dashes.front().round_ends = false;
    if (end_flat && (!first_is_dot || pattern.force_extend_to_endpoint)) dashes.back().round_ends = false;
  }
  {
    // Comes after the extension, which may have lengthened a stub. Dots have length 0 and are
    // spared.
    const LinePatternDash& last = dashes.back();
    if (last.points.size() == 2 && !last.is_dot && point_distance(last.points[0], last.points[1]) < 0.01)
      dashes.pop_back();
  }

  bool any_round = false;
  for (const auto& d : dashes) any_round = any_round || d.round_ends;
  // Dashes of a two-point path are straight, so with flat ends each is a rectangle and the
  // offsetter is not needed.
  if (path.size() == 2 && !any_round) {
    GVector u = path.front() - path.back();
    normalize_vector(u);
    const GVector o{-u.y * (w / 2), u.x * (w / 2)};
    result.reserve(dashes.size());
    for (const auto& d : dashes) {
      const GPoint& a = d.points[0];
      const GPoint& b = d.points[1];
      result.push_back({to_clipper(a - o), to_clipper(a + o), to_clipper(b + o), to_clipper(b - o)});
    }
    return result;
  }

  ClipperLib::ClipperOffset offset(2, 0.25);
  // In integer units: arcs may stray 81/4096, about 0.02 image units, from the true curve.
  offset.ArcTolerance = 81;
  for (const auto& d : dashes) {
    ClipperLib::Path p;
    p.reserve(d.points.size());
    for (const GPoint& q : d.points) p.push_back(to_clipper(q));
    offset.AddPath(p, ClipperLib::jtRound, d.round_ends ? ClipperLib::etOpenRound : ClipperLib::etOpenButt);
  }
  try {
    // Offsetting goes to both sides, hence half the width; w = 2 gives 4096.
    offset.Execute(result, w * 0.5 * 4096);
  } catch (const std::exception& e) {
    crash_log_message("LinePattern::apply", e.what());
    result.clear();
  }
  return result;
}

nlohmann::json LinePattern::writeJson() const {
  nlohmann::json segments = nlohmann::json::array();
  for (const auto& s : pattern)
    segments.push_back({{"length", s.length},
                        {"segment-type", enum_to_string(enum_names::line_pattern_segment_type(), s.segment_type)}});
  nlohmann::json j = {{"pattern", std::move(segments)}};
  if (!force_extend_to_endpoint) j["force-extend-to-endpoint"] = false;
  if (!force_end_to_flat) j["force-end-to-flat"] = false;
  return j;
}

void LinePattern::readJson(JsonParser& parser) {
  parser.read_bool(force_extend_to_endpoint, "force-extend-to-endpoint", false, true);
  parser.read_bool(force_end_to_flat, "force-end-to-flat", false, true);
  // Cleared before the array is entered, so a failure there leaves no segments, and cutting then
  // draws the whole path.
  pattern.clear();
  auto array = parser.enter_array_min_size("pattern", 2);
  if (!array) return;
  const int count = parser.current_index();
  for (int i = 0; i < count; ++i) {
    auto element = parser.enter_element(i);
    if (!element) continue;
    LinePatternSegment s;
    parser.read_double(s.length, "length", true, 0.0);
    parser.read_enum(s.segment_type, "segment-type", false, std::optional(LinePatternSegmentType::flat),
                     enum_names::line_pattern_segment_type());
    pattern.push_back(s);
  }
  // Kept as read so that the file writes back unchanged; cutting draws it solid.
  if (!can_advance())
    parser.add_error_detail(std::make_shared<VNError_JsonParseError_Detail>(
        parser.node_path() + ": line pattern lengths cannot advance"));
}

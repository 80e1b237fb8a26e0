#pragma once
// How a line is broken into dashes, dots and gaps: a cyclic list of segments
// in line widths, drawn and skipped in turn. Cuts polylines into the drawn
// pieces and outlines them in the clipping library's integer coordinates
// (image coordinates × 4096, truncated towards zero).

#include <vector>

#include <clipper.hpp>
#include <nlohmann/json_fwd.hpp>

#include "editcore/geometry/GPoint.h"
#include "editcore/style/LinePatternDash.h"
#include "editcore/style/LinePatternSegment.h"
#include "editcore/style/LinePatternState.h"

class JsonParser;

class LinePattern {
 public:
  std::vector<LinePatternSegment> pattern;  // the segments, drawn and skipped in turn
  bool force_extend_to_endpoint = true;     // the last outlined dash ends at the line's end point
  bool force_end_to_flat = true;            // a dash that meets a flat cap of the line gets flat ends

  // Most cuts of one call; beyond them the rest of the path is one last dash.
  static constexpr int kMaxCuts = 200000;
  // Outlines need every coordinate within this magnitude (image units).
  static constexpr double kMaxCoordinate = 100000;
  // Widest line that is outlined (image units).
  static constexpr double kMaxWidth = 1000000;

  // The solid standard pattern 0.
  LinePattern();

  // Same segments with exactly the same lengths and types; the flags do not count.
  bool operator==(const LinePattern& other) const;
  bool operator!=(const LinePattern& other) const { return !(*this == other); }
  // Exactly two segments, the second of length 0.
  bool is_solid() const;
  // Whether cutting can advance through the pattern: every length finite and
  // not negative, and their sum above 0. Other patterns cut as solid.
  bool can_advance() const;
  // 0 when solid, else the first standard pattern 1 to 9 equal to this one, else -1.
  int get_standard_index() const;

  // Cuts path into the drawn pieces; lengths count scale image units per
  // pattern unit, and cursor carries the pattern on to the next call. A path
  // of fewer than two points gives nothing; a pattern without segments or
  // that cannot advance, or a scale not above 0, gives the whole path.
  static std::vector<LinePatternDash> applyLinePatternToPath(const std::vector<GPoint>& path,
                                                             const LinePattern& pattern, LinePatternState& cursor,
                                                             double scale);
  // The same from a fresh cursor.
  static std::vector<LinePatternDash> applyLinePatternToPath(const std::vector<GPoint>& path,
                                                             const LinePattern& pattern, double scale);
  // The outlines of the dashes of path at line width w (image units), given
  // whether the line starts and ends in a flat cap. Empty when a coordinate
  // is beyond ±kMaxCoordinate or not finite, or w is not in (0, kMaxWidth].
  static ClipperLib::Paths apply(const std::vector<GPoint>& path, const LinePattern& pattern, bool start_flat,
                                 bool end_flat, LinePatternState& cursor, double w);
  // The same from a fresh cursor.
  static ClipperLib::Paths apply(const std::vector<GPoint>& path, const LinePattern& pattern, bool start_flat,
                                 bool end_flat, double w);

  // {"pattern": [{"length", "segment-type"}, ...]} and each flag only when false.
  nlohmann::json writeJson() const;
  // Reads the parser's current object; problems are recorded on the parser.
  void readJson(JsonParser& parser);
};

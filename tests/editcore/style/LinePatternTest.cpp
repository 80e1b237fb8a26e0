/*
 * Exercises line patterns end to end: cutting a path into dashes and dots, turning those into
 * filled Clipper outlines, and reading and writing patterns as JSON. Many tests are tables run
 * under SCOPED_TRACE, so that a failure names its case. applyLinePatternToPath updates the cursor
 * it is given, and the tests check that cursor as well as the dashes, because it carries the phase
 * on to the next path. apply returns outlines on an integer grid of 4096 steps per path unit, so
 * expected outline numbers are path coordinates times 4096. Where reports matter, a
 * CrashLogRecorder is set up before the call under test.
 */
#include <nlohmann/json.hpp>

#include "editcore/style/LinePattern.h"
#include "editcore/style/StandardLinePatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json/JsonParser.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

constexpr auto kFlat = LinePatternSegmentType::flat;
constexpr auto kRound = LinePatternSegmentType::round;

// Both flags default to true, the setting of standard patterns 0 to 7. Equality of patterns
// ignores the flags, so a test that cares about them has to compare them separately.
LinePattern make(std::vector<LinePatternSegment> segments, bool extend = true, bool to_flat = true) {
  LinePattern p;
  p.pattern = std::move(segments);
  p.force_extend_to_endpoint = extend;
  p.force_end_to_flat = to_flat;
  return p;
}

TEST(LinePattern, StandardPatterns) {
  struct Case {
    int index;
    std::vector<LinePatternSegment> segments;
    bool flags;
  };
  const Case cases[] = {
      {0, {{10000, kFlat}, {0, kRound}}, true},
      {1, {{8, kFlat}, {2.5, kFlat}}, true},
      {2, {{4, kFlat}, {2.5, kFlat}}, true},
      {3, {{2, kFlat}, {2, kFlat}}, true},
      {4, {{2, kFlat}, {4, kFlat}}, true},
      {5, {{8, kFlat}, {2.5, kFlat}, {2.5, kFlat}, {2.5, kFlat}, {2.5, kFlat}, {2.5, kFlat}}, true},
      {6, {{6, kFlat}, {2.5, kFlat}, {2.5, kFlat}, {2.5, kFlat}}, true},
      {7, {{5, kFlat}, {2.5, kFlat}, {0, kRound}, {2.5, kFlat}}, true},
      {8, {{0, kRound}, {4, kFlat}}, false},
      {9, {{0, kRound}, {2.5, kFlat}}, false},
  };
  // The valid indices are 0 to 9 and the table has one row for each. A new standard pattern fails
  // here first, since the loop below would not notice that its row is absent.
  EXPECT_EQ(standard_line_pattern_count(), 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const LinePattern p = getStandardLinePattern(c.index);
    // An assertion rather than an expectation: with differing sizes the loop would index past the
    // end of the shorter list.
    ASSERT_EQ(p.pattern.size(), c.segments.size());
    for (std::size_t i = 0; i < p.pattern.size(); ++i) {
      EXPECT_EQ(p.pattern[i].length, c.segments[i].length);
      EXPECT_EQ(p.pattern[i].segment_type, c.segments[i].segment_type);
    }
    EXPECT_EQ(p.force_extend_to_endpoint, c.flags);
    EXPECT_EQ(p.force_end_to_flat, c.flags);
    EXPECT_TRUE(is_standard_line_pattern_index(c.index));
    // Looking a pattern up by its segments has to lead back to the index it came from, so no two
    // standard patterns may compare equal.
    EXPECT_EQ(p.get_standard_index(), c.index);
  }
  // A default-constructed pattern is the solid line, so code that sets no pattern draws without
  // gaps.
  EXPECT_EQ(LinePattern(), getStandardLinePattern(0));
}

TEST(LinePattern, BadStandardIndexIsReportedAndSolid) {
  // 10 is the first index after the last valid one and -1 the first before zero, so both edges of
  // the range are covered.
  for (int index : {10, -1}) {
    SCOPED_TRACE(index);
    CrashLogRecorder recorder;
    EXPECT_FALSE(is_standard_line_pattern_index(index));
    const LinePattern p = getStandardLinePattern(index);
    EXPECT_TRUE(p.is_solid());
    // The recorder is already running during the range check above, so a count of one covers both
    // calls: asking whether an index is valid adds no report of its own.
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.reports()[0].tag, "getStandardLinePattern");
    EXPECT_EQ(nlohmann::json::parse(recorder.reports()[0].payload), (nlohmann::json{{"id", index}}));
  }
}

TEST(LinePattern, EqualityAndStandardIndex) {
  struct Case {
    const char* name;
    LinePattern pattern;
    bool solid;
    int index;
  };
  // Solid patterns match whatever their first length: 5 with a round zero finds index 0, although
  // the standard one has 10000. For the others segment count, lengths and types all matter: 2, 2
  // finds index 3, but turning the gap round or appending a third segment of length 0 gives -1.
  // Clearing the flags does not change the index.
  const Case cases[] = {
      {"five and a round zero", make({{5, kFlat}, {0, kRound}}), true, 0},
      {"pattern 3 without flags", make({{2, kFlat}, {2, kFlat}}, false, false), false, 3},
      {"pattern 3 with a round gap", make({{2, kFlat}, {2, kRound}}), false, -1},
      {"three segments ending in zero", make({{2, kFlat}, {2, kFlat}, {0, kFlat}}), false, -1},
      {"NaN never matches", make({{kNaN, kRound}, {2.5, kFlat}}), false, -1},
      {"no segments", make({}), false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pattern.is_solid(), c.solid);
    EXPECT_EQ(c.pattern.get_standard_index(), c.index);
  }
  // A NaN length is unequal even to itself, so such a pattern differs from its own copy. Code that
  // compares patterns to detect a change will see one each time.
  const LinePattern nan = make({{kNaN, kFlat}, {1, kFlat}});
  EXPECT_NE(nan, nan);
  EXPECT_NE(getStandardLinePattern(1), getStandardLinePattern(2));
}

// The expected form of one LinePatternDash. A dot is written with two equal points, not one.
struct Dash {
  std::vector<GPoint> points;
  bool dot;
  bool round;
};

// The size assertions guard the indexing below them. A failed one returns from this helper only,
// so the calling test goes on to its remaining checks. Coordinates are compared with a tolerance
// because cut points are computed in floating point.
void expect_dashes(const std::vector<LinePatternDash>& got, const std::vector<Dash>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("dash " + std::to_string(i));
    ASSERT_EQ(got[i].points.size(), want[i].points.size());
    for (std::size_t k = 0; k < got[i].points.size(); ++k) {
      EXPECT_NEAR(got[i].points[k].x, want[i].points[k].x, 1e-12);
      EXPECT_NEAR(got[i].points[k].y, want[i].points[k].y, 1e-12);
    }
    EXPECT_EQ(got[i].is_dot, want[i].dot);
    EXPECT_EQ(got[i].round_ends, want[i].round);
  }
}

TEST(LinePattern, CutsPathsIntoDashes) {
  const LinePattern ten_two = make({{10, kFlat}, {2, kFlat}});
  struct Case {
    const char* name;
    std::vector<GPoint> path;
    LinePattern pattern;
    double scale;
    std::vector<Dash> dashes;
    LinePatternState cursor;  // afterwards
  };
  // Builds the cursor expected after a path. With pattern 3 (dash 2, gap 2) on a path of length 5,
  // the second dash runs from 4 to 5, so segment 0 is still being drawn with 1 left.
  auto state = [](int16_t index, double remaining, bool drawing) {
    LinePatternState s;
    s.segment_index = index;
    s.remaining = remaining;
    s.drawing = drawing;
    return s;
  };
  // A segment that ends exactly at the path's end is not yet left: over length 20 pattern 3 stops
  // with index 1 and 0 remaining, and no empty dash is added at 20. Scale 2 stretches the 2.5 gap
  // of pattern 9 to 5, which puts the dots at 0, 5, 10 and 15. Vertices inside a dash are kept, so
  // a dash ending on one has that point twice. In the corner case the first dash uses 3 units
  // before the corner and 1 after it, and the gap then ends at (3, 2).
  const Case cases[] = {
      {"pattern 3 ends in a gap",
       {{0, 0}, {20, 0}},
       getStandardLinePattern(3),
       1,
       {{{{0, 0}, {2, 0}}, false, false},
        {{{4, 0}, {6, 0}}, false, false},
        {{{8, 0}, {10, 0}}, false, false},
        {{{12, 0}, {14, 0}}, false, false},
        {{{16, 0}, {18, 0}}, false, false}},
       state(1, 0, false)},
      {"pattern 3 cut off by the end",
       {{0, 0}, {5, 0}},
       getStandardLinePattern(3),
       1,
       {{{{0, 0}, {2, 0}}, false, false}, {{{4, 0}, {5, 0}}, false, false}},
       state(0, 1, true)},
      {"dots at scale 2",
       {{0, 0}, {20, 0}},
       getStandardLinePattern(9),
       2,
       {{{{0, 0}, {0, 0}}, true, true},
        {{{5, 0}, {5, 0}}, true, true},
        {{{10, 0}, {10, 0}}, true, true},
        {{{15, 0}, {15, 0}}, true, true}},
       state(1, 0, false)},
      {"dash ending at a vertex",
       {{0, 0}, {10, 0}, {20, 0}},
       ten_two,
       1,
       {{{{0, 0}, {10, 0}, {10, 0}}, false, false}, {{{12, 0}, {20, 0}}, false, false}},
       state(0, 2, true)},
      {"repeated point inside a dash",
       {{0, 0}, {1, 0}, {1, 0}, {5, 0}},
       getStandardLinePattern(3),
       1,
       {{{{0, 0}, {1, 0}, {1, 0}, {2, 0}}, false, false}, {{{4, 0}, {5, 0}}, false, false}},
       state(0, 1, true)},
      {"round corner path",
       {{0, 0}, {3, 0}, {3, 4}},
       make({{4, kRound}, {1, kFlat}}),
       1,
       {{{{0, 0}, {3, 0}, {3, 1}}, false, true}, {{{3, 2}, {3, 4}}, false, true}},
       state(0, 2, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    // Each case gets its own cursor; a shared one would start the next case in the middle of a
    // pattern.
    LinePatternState cursor(c.pattern);
    expect_dashes(LinePattern::applyLinePatternToPath(c.path, c.pattern, cursor, c.scale), c.dashes);
    EXPECT_EQ(cursor.segment_index, c.cursor.segment_index);
    EXPECT_DOUBLE_EQ(cursor.remaining, c.cursor.remaining);
    EXPECT_EQ(cursor.drawing, c.cursor.drawing);
    EXPECT_EQ(recorder.count(), 0u);
  }
}

TEST(LinePattern, CursorCarriesThePatternToTheNextPath) {
  const LinePattern p = getStandardLinePattern(3);
  LinePatternState cursor(p);
  // Five dashes, with the last gap running from 18 to 20, leave the cursor at index 1 with nothing
  // remaining.
  EXPECT_EQ(LinePattern::applyLinePatternToPath({{0, 0}, {20, 0}}, p, cursor, 1).size(), 5u);
  // The gap ended exactly at the first path's end: the next path starts drawing.
  expect_dashes(LinePattern::applyLinePatternToPath({{0, 0}, {3, 0}}, p, cursor, 1),
                {{{{0, 0}, {2, 0}}, false, false}});
  // The second path spends 2 of its 3 units on a dash and 1 on the gap, so the gap still has 1 to
  // go.
  EXPECT_EQ(cursor.segment_index, 1);
  EXPECT_FALSE(cursor.drawing);
  EXPECT_DOUBLE_EQ(cursor.remaining, 1);
  // Without a cursor every call starts afresh.
  expect_dashes(LinePattern::applyLinePatternToPath({{0, 0}, {3, 0}}, p, 1), {{{{0, 0}, {2, 0}}, false, false}});
}

TEST(LinePattern, CursorOutOfRangeIsReportedAndStartsAfresh) {
  CrashLogRecorder recorder;
  const LinePattern p = getStandardLinePattern(3);
  LinePatternState cursor;
  // Pattern 3 has two segments, so index 5 points outside it. Drawing is switched off as well, to
  // show that the restart resets the whole cursor: the path still begins with a dash from 0 to 2.
  cursor.segment_index = 5;
  cursor.drawing = false;
  expect_dashes(LinePattern::applyLinePatternToPath({{0, 0}, {3, 0}}, p, cursor, 1),
                {{{{0, 0}, {2, 0}}, false, false}});
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "LinePattern::applyLinePatternToPath");
  EXPECT_EQ(recorder.reports()[0].payload, "pattern.pattern.size()=2 patternIdx=5");
}

// Patterns that cannot advance, bad scales and missing segments would cut
// forever or divide by zero: they draw the whole path.
TEST(LinePattern, UnusablePatternsAndScalesDrawThePathWhole) {
  // A path with a corner, so that the comparison also shows the middle point surviving in the
  // single dash.
  const std::vector<GPoint> path{{0, 0}, {3, 0}, {3, 3}};
  struct Case {
    const char* name;
    LinePattern pattern;
    double scale;
  };
  // One bad length spoils the pattern even if the sum is positive, as with -1 and 3. The fallback
  // is a plain flat dash: the all-zero pattern starts with a round segment, yet neither a dot nor
  // round ends are expected.
  const Case cases[] = {
      {"no segments", make({}), 1},
      {"all zero", make({{0, kRound}, {0, kFlat}}), 1},
      {"negative", make({{-1, kFlat}, {3, kFlat}}), 1},
      {"sum below zero", make({{-5, kFlat}, {3, kFlat}}), 1},
      {"NaN", make({{kNaN, kFlat}, {1, kFlat}}), 1},
      {"infinite", make({{kInf, kFlat}, {1, kFlat}}), 1},
      {"scale 0", getStandardLinePattern(3), 0},
      {"negative scale", getStandardLinePattern(3), -1},
      {"NaN scale", getStandardLinePattern(3), kNaN},
      {"infinite scale", getStandardLinePattern(3), kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinePatternState cursor;
    expect_dashes(LinePattern::applyLinePatternToPath(path, c.pattern, cursor, c.scale), {{path, false, false}});
  }
}

TEST(LinePattern, ShortPathsGiveNoDashes) {
  // Fewer than two points leave nothing to walk along. Even a single point gives no dot, and both
  // entry points return an empty result.
  for (const std::vector<GPoint>& path : {std::vector<GPoint>{}, std::vector<GPoint>{{1, 1}}}) {
    EXPECT_TRUE(LinePattern::applyLinePatternToPath(path, getStandardLinePattern(3), 1).empty());
    EXPECT_TRUE(LinePattern::apply(path, getStandardLinePattern(3), true, true, 1).empty());
  }
}

TEST(LinePattern, ZeroLengthFirstSegmentWithNegativeCursor) {
  CrashLogRecorder recorder;
  LinePatternState cursor;
  // The repeated first point makes a path segment of length zero. Together with a remaining length
  // already below zero, a cut placed by dividing by the segment's length could yield NaN or
  // infinity, so the test asks only for some dashes with finite points.
  cursor.remaining = -1;
  const auto dashes =
      LinePattern::applyLinePatternToPath({{0, 0}, {0, 0}, {3, 0}}, getStandardLinePattern(3), cursor, 1);
  EXPECT_FALSE(dashes.empty());
  for (const auto& d : dashes)
    for (const auto& p : d.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(LinePattern, TooManyCutsEndInOneLastDash) {
  CrashLogRecorder recorder;
  // Cutting 1000 units every 1e-6 would take a thousand million cuts, so this pattern is valid but
  // runs into the limit.
  const LinePattern tiny = make({{1e-6, kFlat}, {1e-6, kFlat}});
  LinePatternState cursor(tiny);
  const auto dashes = LinePattern::applyLinePatternToPath({{0, 0}, {1000, 0}}, tiny, cursor, 1);
  // Dashes and gaps alternate, so only every second cut finishes a dash, which gives kMaxCuts / 2
  // of them. The extra one covers the rest of the path up to its end point, so the line is not
  // left short, and the event is reported.
  EXPECT_EQ(dashes.size(), static_cast<std::size_t>(LinePattern::kMaxCuts / 2 + 1));
  EXPECT_EQ(dashes.back().points.back(), GPoint(1000, 0));
  EXPECT_TRUE(recorder.has_tag("LinePattern::applyLinePatternToPath"));
}

// Bounding box of an outline, which must have at least one point because the first one seeds the
// result. top holds the smallest Y and bottom the largest.
ClipperLib::IntRect bounds(const ClipperLib::Path& p) {
  ClipperLib::IntRect r{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (const auto& q : p) {
    r.left = std::min(r.left, q.X);
    r.right = std::max(r.right, q.X);
    r.top = std::min(r.top, q.Y);
    r.bottom = std::max(r.bottom, q.Y);
  }
  return r;
}

TEST(LinePattern, TwoPointPathsGiveRectangles) {
  // Dash 8 and gap 2.5 at width 1: the first dash ends at 8 * 4096 = 32768 and the second starts
  // at 10.5 * 4096 = 43008. It would end at 18.5, but is stretched to 20, which is 81920. Half the
  // width is 2048 on either side. The comparison is exact, so the order of corners and of
  // rectangles counts too.
  const auto outline = LinePattern::apply({{0, 0}, {20, 0}}, getStandardLinePattern(1), false, false, 1);
  // Pattern 1 ends in a gap; the last dash is extended to the end point.
  const ClipperLib::Paths want{{{0, 2048}, {0, -2048}, {32768, -2048}, {32768, 2048}},
                               {{43008, 2048}, {43008, -2048}, {81920, -2048}, {81920, 2048}}};
  EXPECT_EQ(outline, want);
}

// The offsetter, given the same dashes, outlines them like the rectangles.
TEST(LinePattern, RectanglesMatchOffsetOutlines) {
  // Both paths cover the same line. The second has an extra point 1e-9 before its end, which is
  // far below one grid step but makes it a three-point path, so it does not qualify for the
  // two-point rectangles.
  const LinePattern p = getStandardLinePattern(2);
  const auto rectangles = LinePattern::apply({{0, 0}, {0, 30}}, p, true, true, 2);
  const auto offsets = LinePattern::apply({{0, 0}, {0, 30 - 1e-9}, {0, 30}}, p, true, true, 2);
  ASSERT_EQ(rectangles.size(), offsets.size());
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    SCOPED_TRACE(i);
    const auto a = bounds(rectangles[i]);
    // The offset outlines come out in their own order.
    bool matched = false;
    for (const auto& o : offsets) {
      const auto b = bounds(o);
      // Two grid steps of slack, about 0.0005 path units, allow for rounding in the offsetter
      // without hiding a shifted or missing cap.
      matched = matched || (std::llabs(a.left - b.left) <= 2 && std::llabs(a.right - b.right) <= 2 &&
                            std::llabs(a.top - b.top) <= 2 && std::llabs(a.bottom - b.bottom) <= 2);
    }
    EXPECT_TRUE(matched);
  }
}

TEST(LinePattern, RoundDotsAreOffsetAsCircles) {
  const auto outline = LinePattern::apply({{0, 0}, {20, 0}}, getStandardLinePattern(7), false, false, 1);
  // Dash 0-5, dot at 7.5, dash 10-15, dot at 17.5 (extended to the end point).
  ASSERT_EQ(outline.size(), 4u);
  // Outlines may come in any order, so each is tested against the dot expected at 7.5. Its centre
  // is 7.5 * 4096 = 30720 and its radius half the width, 2048.
  bool dot = false;
  for (const auto& o : outline) {
    const auto b = bounds(o);
    // The circle's polygon touches it on the right; elsewhere its corners
    // lie up to the arc tolerance's reach inside it.
    dot = dot || (std::llabs(b.left - (30720 - 2048)) <= 150 && std::llabs(b.right - (30720 + 2048)) <= 2 &&
                  std::llabs(b.top + 2048) <= 150 && std::llabs(b.bottom - 2048) <= 150);
  }
  EXPECT_TRUE(dot);
}

TEST(LinePattern, FlatCapsFlattenTheOuterEnds) {
  // Dash 4 and gap 2 over length 10 give dashes 0 to 4 and 6 to 10, so both path ends lie on a
  // dash and carry a cap. The middle point makes the path longer than two points.
  const LinePattern round_dashes = make({{4, kRound}, {2, kRound}});
  const std::vector<GPoint> path{{0, 0}, {5, 0}, {10, 0}};
  auto min_x = [](const ClipperLib::Paths& paths) {
    ClipperLib::cInt m = std::numeric_limits<ClipperLib::cInt>::max();
    for (const auto& p : paths) m = std::min(m, bounds(p).left);
    return m;
  };
  auto max_x = [](const ClipperLib::Paths& paths) {
    ClipperLib::cInt m = std::numeric_limits<ClipperLib::cInt>::min();
    for (const auto& p : paths) m = std::max(m, bounds(p).right);
    return m;
  };
  // The pattern and its flags are the same in both calls; only the two boolean arguments differ.
  // With true the outline stops at the path ends, 0 and 10 * 4096 = 40960. With false the round
  // caps reach half a width, 2048, beyond them.
  const auto flat = LinePattern::apply(path, round_dashes, true, true, 1);
  EXPECT_EQ(min_x(flat), 0);
  EXPECT_EQ(max_x(flat), 40960);
  const auto round = LinePattern::apply(path, round_dashes, false, false, 1);
  // The slack of 150 steps is needed because a round cap is a polygon whose corners need not touch
  // the circle's outermost point.
  EXPECT_NEAR(static_cast<double>(min_x(round)), -2048, 150);
  EXPECT_NEAR(static_cast<double>(max_x(round)), 40960 + 2048, 150);
}

TEST(LinePattern, TinyLastDashIsDropped) {
  // Dash 0 to 2, gap 2 to 4, then a remainder of only 0.005 in the next dash. That sliver gets no
  // outline, which leaves one.
  const auto outline = LinePattern::apply({{0, 0}, {4.005, 0}}, getStandardLinePattern(3), true, true, 1);
  EXPECT_EQ(outline.size(), 1u);
}

TEST(LinePattern, OutOfRangeInputGivesNoOutline) {
  const LinePattern p = getStandardLinePattern(3);
  struct Case {
    const char* name;
    std::vector<GPoint> path;
    double w;
  };
  // A coordinate is refused once its size exceeds 100000, on either axis and in either direction.
  // One bad point is enough to drop the whole outline, and a width that is zero, negative, NaN or
  // huge does the same.
  const Case cases[] = {
      {"x beyond range", {{0, 0}, {100000.5, 0}}, 1},
      {"y beyond range", {{0, -100001}, {0, 0}}, 1},
      {"NaN", {{0, 0}, {kNaN, 0}}, 1},
      {"infinite", {{0, 0}, {5, kInf}}, 1},
      {"width 0", {{0, 0}, {5, 0}}, 0},
      {"negative width", {{0, 0}, {5, 0}}, -1},
      {"NaN width", {{0, 0}, {5, 0}}, kNaN},
      {"huge width", {{0, 0}, {5, 0}}, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(LinePattern::apply(c.path, p, true, true, c.w).empty());
  }
  // The limit itself is still accepted, so the range includes its end.
  EXPECT_FALSE(LinePattern::apply({{0, 0}, {100000, 0}}, p, true, true, 1).empty());
}

struct ReadResult {
  LinePattern pattern;
  std::vector<JsonParser::Problem> problems;
};

// Starts from a default pattern, which is solid, so the results also show what reading replaces.
// The problems are copied out because the parser ends with this function.
ReadResult read(const char* text) {
  const nlohmann::json doc = nlohmann::json::parse(text);
  JsonParser parser(doc, "[root]");
  ReadResult r;
  r.pattern.readJson(parser);
  r.problems = parser.get_problems();
  return r;
}

TEST(LinePattern, ReadsJson) {
  struct Case {
    const char* name;
    const char* document;
    std::vector<LinePatternSegment> segments;
    bool flags;
    std::vector<int> problems;
  };
  // A pattern array that is missing or too short leaves no segments, not the default solid line. A
  // missing length becomes 0 with a problem, while null becomes 0 without one. Type names are
  // case-sensitive: "Round" falls back to flat silently, but a number as type is a problem.
  // Lengths that cannot work are kept and reported as kind_detail. Flags that are absent count as
  // true.
  const Case cases[] = {
      {"plain", R"({"pattern": [{"length": 3}, {"length": 1, "segment-type": "round"}]})",
       {{3, kFlat}, {1, kRound}}, true, {}},
      {"flags", R"({"pattern": [{"length": 3}, {"length": 1}], "force-extend-to-endpoint": false,
                    "force-end-to-flat": false})",
       {{3, kFlat}, {1, kFlat}}, false, {}},
      {"too short", R"({"pattern": [{"length": 3}]})", {}, true, {JsonParser::kind_wrong_array_size}},
      {"missing", R"({})", {}, true, {JsonParser::kind_missing}},
      {"missing length", R"({"pattern": [{"length": 3}, {"segment-type": "round"}]})",
       {{3, kFlat}, {0, kRound}}, true, {JsonParser::kind_missing}},
      {"null length", R"({"pattern": [{"length": 3}, {"length": null}]})", {{3, kFlat}, {0, kFlat}}, true, {}},
      {"unknown type", R"({"pattern": [{"length": 3, "segment-type": "Round"}, {"length": 1}]})",
       {{3, kFlat}, {1, kFlat}}, true, {}},
      {"type not a string", R"({"pattern": [{"length": 3, "segment-type": 1}, {"length": 1}]})",
       {{3, kFlat}, {1, kFlat}}, true, {JsonParser::kind_wrong_type}},
      {"all zero", R"({"pattern": [{"length": 0}, {"length": 0}]})", {{0, kFlat}, {0, kFlat}}, true,
       {JsonParser::kind_detail}},
      {"negative", R"({"pattern": [{"length": -1}, {"length": 4}]})", {{-1, kFlat}, {4, kFlat}}, true,
       {JsonParser::kind_detail}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    const ReadResult r = read(c.document);
    // This compares segments only. In the "flags" case make sets both flags to true and the
    // patterns still match, hence the two separate checks that follow.
    EXPECT_EQ(r.pattern, make(c.segments));
    EXPECT_EQ(r.pattern.force_extend_to_endpoint, c.flags);
    EXPECT_EQ(r.pattern.force_end_to_flat, c.flags);
    std::vector<int> kinds;
    for (const auto& p : r.problems) kinds.push_back(p.kind);
    // Comparing the whole list fixes the number and order of problems, so an extra one fails the
    // case too.
    EXPECT_EQ(kinds, c.problems);
  }
}

TEST(LinePattern, NullLengthIsLogged) {
  CrashLogRecorder recorder;
  read(R"({"pattern": [{"length": 3}, {"length": null}]})");
  EXPECT_TRUE(recorder.has_tag("null value read for tag: length"));
}

TEST(LinePattern, WritesJson) {
  struct Case {
    const char* name;
    LinePattern pattern;
    const char* json;
  };
  // The flags are written only when false, matching the default of true on reading. A type value
  // without a name is written as an empty string, and the segment itself is kept.
  const Case cases[] = {
      {"plain", make({{3, kFlat}, {1, kRound}}),
       R"({"pattern": [{"length": 3.0, "segment-type": "flat"}, {"length": 1.0, "segment-type": "round"}]})"},
      {"flags", getStandardLinePattern(9),
       R"({"pattern": [{"length": 0.0, "segment-type": "round"}, {"length": 2.5, "segment-type": "flat"}],
           "force-extend-to-endpoint": false, "force-end-to-flat": false})"},
      {"unnamed type", make({{3, static_cast<LinePatternSegmentType>(7)}, {1, kFlat}}),
       R"({"pattern": [{"length": 3.0, "segment-type": ""}, {"length": 1.0, "segment-type": "flat"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pattern.writeJson(), nlohmann::json::parse(c.json));
  }
  // What cannot advance is kept as read and written back unchanged.
  const char* zero = R"({"pattern": [{"length": 0.0, "segment-type": "flat"}, {"length": 0.0, "segment-type": "flat"}]})";
  EXPECT_EQ(read(zero).pattern.writeJson(), nlohmann::json::parse(zero));
}

}  // namespace

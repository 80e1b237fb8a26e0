/*
 * Runs the Triangulator on ClipperLib integer paths and checks vertex types, pieces, emitted
 * triangles and error reports. Most tests go through one helper that runs a fresh Triangulator
 * under a CrashLogRecorder and copies the results into a plain struct, which outlives both.
 * Expected points are written as integers and scaled to the floats of the output. Tests that need
 * the state before cutting, or the payload of a report, drive the Triangulator themselves:
 * set_polygons first, then setPointTypes or triangulate. Random stars are checked by area,
 * malformed contours only by the sizes of their results.
 */
#include "editcore/geometry/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/CrashLogRecorder.h"

namespace triangulator_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// 2^-12, or 1/4096. Being a power of two, it changes only the exponent of an integer that fits a
// float's 24-bit mantissa, so no digit is lost.
constexpr float kScale = 0.000244140625f;

// What one run left behind. count may exceed limit; output holds six floats per stored triangle
// and stops at limit.
struct Result {
  std::vector<float> output;
  int32_t count = 0;
  int32_t limit = 0;
  std::vector<std::vector<int32_t>> pieces;
  std::vector<VertexType> types;
  std::vector<std::string> tags;
};

// The recorder is created first so that it is in place for reports from the whole run. prefix
// comes back at the start of the tags.
Result triangulate(const Paths& paths, const std::string& prefix = "(test)") {
  CrashLogRecorder recorder;
  Triangulator t;
  t.set_polygons(paths);
  t.triangulate(prefix);
  Result run{t.get_output(), t.get_triangle_count(), t.get_triangle_limit(), t.get_pieces(), {}, {}};
  for (const auto& v : t.get_vertices()) run.types.push_back(v.type);
  for (const auto& r : recorder.reports()) run.tags.push_back(r.tag);
  return run;
}

std::vector<float> scaled(std::initializer_list<std::pair<cInt, cInt>> points) {
  std::vector<float> out;
  for (const auto& [x, y] : points) {
    out.push_back(float(x) * kScale);
    out.push_back(float(y) * kScale);
  }
  return out;
}

// Counter-clockwise from the lower left corner, so doubled_area gives +32. Holes wind the other
// way.
const Path kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// Points + 2 * holes - 2, the triangle count used by the star test, would be negative here; the
// limit stays at 0.
TEST(Triangulator, NoPathsGiveNothing) {
  const Result run = triangulate({});
  EXPECT_TRUE(run.output.empty());
  EXPECT_EQ(run.count, 0);
  EXPECT_EQ(run.limit, 0);
  EXPECT_TRUE(run.types.empty());
  EXPECT_TRUE(run.tags.empty());
}

TEST(Triangulator, SquareGivesTwoTrianglesInTheirOwnWindings) {
  const Result run = triangulate({kSquare});
  EXPECT_EQ(run.types, (std::vector<VertexType>{VertexType::left, VertexType::right, VertexType::right,
                                                VertexType::left}));
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_EQ(run.pieces[0], (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(run.count, 2);
  // The first triangle is clockwise and the second counter-clockwise, so code that uses the output
  // can't rely on one winding.
  EXPECT_EQ(run.output, scaled({{4, 4}, {0, 0}, {0, 4}, {4, 4}, {0, 0}, {4, 0}}));
  EXPECT_TRUE(run.tags.empty());
}

// The sweep's own types, before the pieces overwrite them with chain sides.
TEST(Triangulator, ClassifiesBeforeCutting) {
  struct Case {
    const char* name;
    Path path;
    std::size_t vertex;
    VertexType type;
  };
  // At equal y the western point comes first in the sweep: on the flat top (0, 4) is the start and
  // (4, 4) already continues a chain, and at the bottom (4, 0) is the end.
  const Case cases[] = {
      {"square bottom west end", kSquare, 0, VertexType::regular_down},
      {"square bottom east end", kSquare, 1, VertexType::end},
      {"square top east end", kSquare, 2, VertexType::regular_up},
      {"square top west end", kSquare, 3, VertexType::start},
      {"spike on one ray", {{5, 0}, {5, 10}, {5, 5}, {10, -5}}, 1, VertexType::split},
      {"notch from above", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, 3, VertexType::merge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangulator t;
    t.set_polygons({c.path});
    t.setPointTypes();
    EXPECT_EQ(t.get_vertices()[c.vertex].type, c.type);
  }
  // The notch's merge vertex is joined to the vertex below it.
  const Result notch = triangulate({cases[5].path});
  EXPECT_EQ(notch.pieces.size(), 2u);
  // Five points without holes give 5 - 2 = 3 triangles; the added diagonal changes the pieces, not
  // this number.
  EXPECT_EQ(notch.count, 3);
}

TEST(Triangulator, RepeatedPointsCollapse) {
  const Result square = triangulate({kSquare});
  // Covers a repeated neighbour and a last point equal to the first: six points shrink to the
  // square's four.
  const Result repeated = triangulate({{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}});
  EXPECT_EQ(repeated.output, square.output);
  EXPECT_EQ(repeated.count, 2);

  // All points equal: the path is gone but still counts as a hole.
  CrashLogRecorder recorder;
  Triangulator t;
  t.set_polygons({kSquare, {{7, 7}, {7, 7}, {7, 7}}});
  EXPECT_EQ(t.get_point_count(), 4);
  EXPECT_EQ(t.get_hole_count(), 1);
  t.triangulate("");
  // 4 points + 2 * 1 hole - 2 = 4, although only the square's two triangles come out.
  EXPECT_EQ(t.get_triangle_limit(), 4);
  EXPECT_EQ(t.get_output(), square.output);
}

TEST(Triangulator, TriangleComesOutInSortedOrder) {
  const Result run = triangulate({{{0, 0}, {8, 2}, {3, 9}}});
  EXPECT_EQ(run.count, 1);
  // The points run from the highest y to the lowest, 9, 2, 0, and not in the order of the path.
  EXPECT_EQ(run.output, scaled({{3, 9}, {8, 2}, {0, 0}}));
}

TEST(Triangulator, TwoPointPathCountsItsFlatTriangle) {
  const Result run = triangulate({{{0, 0}, {0, 4}}}, "(p)");
  EXPECT_EQ(run.tags, (std::vector<std::string>{"(p) Triangulator::edgeLeftOfV: no edge found",
                                                "(p) edgeLeftOfEdge, i=0"}));
  ASSERT_EQ(run.pieces.size(), 1u);
  EXPECT_EQ(run.pieces[0].size(), 2u);
  // The limit is 2 - 2 = 0, yet the flat triangle is still counted. Nothing is stored, because
  // output obeys the limit and not the count.
  EXPECT_EQ(run.limit, 0);
  EXPECT_EQ(run.count, 1);
  EXPECT_TRUE(run.output.empty());
}

TEST(Triangulator, ReportCarriesThePathDump) {
  CrashLogRecorder recorder;
  Triangulator t;
  t.set_polygons({{{0, 0}, {0, 4}}});
  t.triangulate("(p)");
  ASSERT_GE(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].payload, "path 0\n  pt[0] = 0 0\n  pt[1] = 0 4\n");
}

TEST(Triangulator, OutputStopsAtTheLimit) {
  // A strip of collinear bottom points: n points give n - 2 triangles.
  const int n = Triangulator::kMaxTriangles + 3;
  Path strip;
  strip.reserve(n);
  for (int i = 0; i < n - 2; ++i) strip.push_back({i, 0});
  strip.push_back({n - 3, 1});
  strip.push_back({0, 1});
  Triangulator t;
  t.set_polygons({strip});
  t.triangulate("");
  EXPECT_EQ(t.get_triangle_limit(), Triangulator::kMaxTriangles);
  EXPECT_EQ(t.get_triangle_count(), Triangulator::kMaxTriangles + 1);
  EXPECT_EQ(t.get_output().size(), 6u * Triangulator::kMaxTriangles);
}

// Outlines and holes are star-shaped around their centres; coordinates are
// small integers, so the scaled floats convert back exactly.
Path star(std::mt19937& rng, cInt cx, cInt cy, int points, int r_min, int r_max, bool clockwise) {
  // Below half a slot, so the angles keep rising and neighbouring points stay at least half a slot
  // apart; otherwise the outline could cross itself.
  std::uniform_real_distribution<double> jitter(0.0, 0.5);
  std::uniform_int_distribution<int> radius(r_min, r_max);
  Path path;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * (i + jitter(rng)) / points;
    const int r = radius(rng);
    path.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
  }
  if (clockwise) std::reverse(path.begin(), path.end());
  return path;
}

// Shoelace sum, positive for counter-clockwise paths. It is left doubled to stay an integer.
int64_t doubled_area(const Path& p) {
  int64_t sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const IntPoint& a = p[i];
    const IntPoint& b = p[(i + 1) % p.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

TEST(Triangulator, TrianglesCoverStarsWithHolesExactly) {
  // A fixed seed repeats the same shapes on each run with one standard library; the distributions
  // may differ between libraries.
  std::mt19937 rng(16);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::uniform_int_distribution<int> points(12, 80);
    Paths paths{star(rng, 0, 0, points(rng), 500, 1000, false)};
    // Holes in some cells of a grid well inside the outline's inner circle.
    std::bernoulli_distribution use_cell(0.3);
    std::uniform_int_distribution<int> hole_points(3, 9);
    // Centres lie 60 apart and radii end at 25, which leaves about 10 between neighbouring holes.
    // The farthest centre, (240, 240), is about 339 out, so its hole reaches about 364, short of
    // the outline's 500.
    for (int gx = -4; gx <= 4; ++gx)
      for (int gy = -4; gy <= 4; ++gy)
        if (use_cell(rng)) paths.push_back(star(rng, gx * 60, gy * 60, hole_points(rng), 8, 25, true));

    int64_t expected_area = 0;
    std::size_t point_count = 0;
    for (const Path& p : paths) {
      // Clockwise holes contribute negative areas, so the sum is the outline less its holes.
      expected_area += doubled_area(p);
      point_count += p.size();
    }
    const Result run = triangulate(paths);
    EXPECT_TRUE(run.tags.empty());
    const int64_t holes = static_cast<int64_t>(paths.size()) - 1;
    ASSERT_EQ(run.count, static_cast<int64_t>(point_count) + 2 * holes - 2);
    ASSERT_EQ(run.output.size(), 6u * run.count);
    int64_t area = 0;
    for (std::size_t k = 0; k < run.output.size(); k += 6) {
      int64_t c[6];
      for (int i = 0; i < 6; ++i) c[i] = static_cast<int64_t>(run.output[k + i] * 4096.0);
      // Windings differ from triangle to triangle, hence the absolute value. An overlap would
      // raise the sum and a gap would lower it.
      area += std::llabs((c[2] - c[0]) * (c[5] - c[1]) - (c[3] - c[1]) * (c[4] - c[0]));
    }
    EXPECT_EQ(area, expected_area);
  }
}

TEST(Triangulator, HugeCoordinatesKeepTheirSigns) {
  // The sides are 2^63 long, one more than a signed 64-bit integer holds, so plain differences of
  // these coordinates would overflow and flip orientation signs.
  const cInt big = cInt(1) << 62;
  const Result run = triangulate({{{-big, -big}, {big, -big}, {big, big}, {-big, big}}});
  EXPECT_EQ(run.count, 2);
  EXPECT_TRUE(run.tags.empty());
}

// Malformed contours must end without reading out of range (the sanitizer
// build checks) and stay within the limit.
TEST(Triangulator, MalformedContoursEndWithinTheirArrays) {
  const cInt big = (cInt(1) << 62) + 12345;
  const cInt max = std::numeric_limits<cInt>::max();
  const cInt min = std::numeric_limits<cInt>::min();
  struct Case {
    const char* name;
    Paths paths;
  };
  const Case cases[] = {
      {"empty paths", {{}, {}}},
      {"one point", {{{3, 3}}}},
      {"all points equal", {{{3, 3}, {3, 3}, {3, 3}}}},
      {"clockwise square", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}}},
      {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
      {"self-crossing star", {{{0, 0}, {10, 4}, {-2, 8}, {8, 10}, {4, -3}}}},
      {"touching squares", {kSquare, {{4, 4}, {8, 4}, {8, 8}, {4, 8}}}},
      {"duplicated contour", {kSquare, kSquare}},
      {"hole outside", {kSquare, {{10, 10}, {10, 12}, {12, 12}, {12, 10}}}},
      {"hole the wrong way", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}},
      {"collinear", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}},
      {"near 2^62", {{{-big, big}, {big, -big}, {big - 7, big}, {3, -big}}}},
      {"extremes", {{{min, min}, {max, min}, {max, max}, {min, max}, {0, 0}}}},
      {"extremes crossed", {{{min, max}, {max, min}, {min, min}, {max, max}}, {{0, 0}, {max, 1}, {1, min}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run = triangulate(c.paths);
    EXPECT_GE(run.limit, 0);
    // The count itself is free here; what must hold is that output has exactly the triangles that
    // fit, so count 1 with limit 0 means no floats.
    EXPECT_EQ(run.output.size(), 6u * std::min(run.count, run.limit));
  }
}

TEST(Triangulator, VertexTypeNames) {
  EXPECT_STREQ(vertex_type_name(VertexType::unclassified), "");
  EXPECT_STREQ(vertex_type_name(VertexType::regular_down), "RegularDown");
  EXPECT_STREQ(vertex_type_name(VertexType::merge), "Merge");
  EXPECT_STREQ(vertex_type_name(VertexType::right), "Right");
}

}  // namespace triangulator_test

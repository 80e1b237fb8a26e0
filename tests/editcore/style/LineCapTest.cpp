/*
 * Checks the caps at the end of a line: creating them by number or from JSON, their sizes for a
 * line width, the outline points they append, and what they write back. The geometry tests put the
 * end point at the origin with direction (1, 0), so negative x lies back along the line, and
 * outlines run from the -y side round to the +y side. Reading depends on the file version, and
 * writing can raise the version held in a FileVersionInfo.
 */
#include <nlohmann/json.hpp>

#include "editcore/style/LineCap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_FilledCircle.h"
#include "editcore/style/LineCap_Ortho.h"
#include "editcore/style/LineCap_Square45.h"
#include "support/CrashLogRecorder.h"

namespace line_cap_test {

TEST(LineCap, CreateByTypeNumber) {
  // Numbers without a cap type do not fail: 7 and -1 both fall back to type 2.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 2}, {-1, 2}};
  for (const auto& [number, type] : cases) {
    SCOPED_TRACE(number);
    const auto cap = LineCap::create(number);
    EXPECT_EQ(cap->get_type(), type);
    EXPECT_TRUE(cap->has_default_values());
  }
}

TEST(LineCap, SizesForALineWidth) {
  struct Case {
    int type;
    double overhang, tip, half_width;
  };
  // Magnification 2 at w = 2: only some sizes follow it.
  const Case cases[] = {
      {LineCap::arrow, 0, 6, 3},
      {LineCap::ortho_bar, 1, 1, 7},
      {LineCap::flat, 0, 0, 2},
      {LineCap::square45, 7, 7, 3.5},
      {LineCap::filled_circle, 7, 7, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto cap = LineCap::create(c.type);
    cap->set_magnification(2);
    // The flat cap ignores the setter and goes on reporting 1.
    EXPECT_EQ(cap->get_magnification(), c.type == LineCap::flat ? 1 : 2);
    EXPECT_DOUBLE_EQ(cap->overhang(2), c.overhang);
    EXPECT_DOUBLE_EQ(cap->tip_length(2), c.tip);
    EXPECT_DOUBLE_EQ(cap->half_width(2), c.half_width);
  }
}

// There is no tolerance: 1.0000001 already counts as changed. NaN equals nothing, itself included,
// so it counts as changed too.
TEST(LineCap, DefaultsCompareExactly) {
  LineCap_Arrow arrow;
  arrow.magnification = 1.0000001;
  EXPECT_FALSE(arrow.has_default_values());
  LineCap_Ortho bar;
  bar.width = 7.5;
  EXPECT_FALSE(bar.has_default_values());
  LineCap_FilledCircle circle;
  circle.magnification = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(circle.has_default_values());
}

// End point (0, 0), direction (1, 0): n = (0, -1), so "+n" is towards -y.
struct GeometryCase {
  const char* name;
  std::shared_ptr<LineCap> cap;
  double w;
  // The room the cap may take back along the line. Shapes that need more are reduced.
  double limit;
  std::vector<GPoint> points;
};

// Bar lengths count in line widths from the centre: 1 at w = 2 reaches y = -2 on the left and y =
// 2 on the right. With 0 that side has no bar.
std::shared_ptr<LineCap> arrow_with_bars(double left, double right) {
  auto a = std::make_shared<LineCap_Arrow>();
  a->ortho_line_left = left;
  a->ortho_line_right = right;
  return a;
}

TEST(LineCap, AppendsOutlines) {
  // At limit 4 the arrow keeps its proportions, and 6 by 3 becomes 4 by 2. At limit 1 its half
  // width would be 0.5, less than the line's 1, so the shoulders and bars go and the line's edges
  // run straight to the tip. With bars, (-1, -0.5) is where the arrow's edge, sloping 3 over 6,
  // meets the back of the bar. The square shrinks with the limit but not below half the line
  // width.
  const GeometryCase cases[] = {
      {"flat", LineCap::create(LineCap::flat), 2, 0, {{0, -1}, {0, 1}}},
      {"arrow", LineCap::create(LineCap::arrow), 2, 10, {{-6, -1}, {-6, -3}, {0, 0}, {-6, 3}, {-6, 1}}},
      {"arrow shortened", LineCap::create(LineCap::arrow), 2, 4,
       {{-4, -1}, {-4, -2}, {0, 0}, {-4, 2}, {-4, 1}}},
      {"arrow shortened below the line width", LineCap::create(LineCap::arrow), 2, 1,
       {{-1, -1}, {0, 0}, {-1, 1}}},
      {"arrow with both bars", arrow_with_bars(1, 1), 2, 6,
       {{-6, -1}, {-6, -3}, {-1, -0.5}, {-1, -2}, {1, -2}, {1, 2}, {-1, 2}, {-1, 0.5}, {-6, 3}, {-6, 1}}},
      {"arrow with the left bar", arrow_with_bars(1, 0), 2, 6,
       {{-6, -1}, {-6, -3}, {-1, -0.5}, {-1, -2}, {1, -2}, {1, 0}, {0, 0}, {-6, 3}, {-6, 1}}},
      {"arrow with the right bar", arrow_with_bars(0, 1), 2, 6,
       {{-6, -1}, {-6, -3}, {0, 0}, {1, 0}, {1, 2}, {-1, 2}, {-1, 0.5}, {-6, 3}, {-6, 1}}},
      {"arrow with bars shortened", arrow_with_bars(1, 1), 2, 1, {{-1, -1}, {0, 0}, {-1, 1}}},
      {"ortho bar", LineCap::create(LineCap::ortho_bar), 2, 10,
       {{-1, -1}, {-1, -3.5}, {1, -3.5}, {1, 3.5}, {-1, 3.5}, {-1, 1}}},
      {"ortho bar thinned", LineCap::create(LineCap::ortho_bar), 2, 0.5,
       {{-0.5, -1}, {-0.5, -3.5}, {0.5, -3.5}, {0.5, 3.5}, {-0.5, 3.5}, {-0.5, 1}}},
      {"square", LineCap::create(LineCap::square45), 2, 10,
       {{-3.5, -1}, {-2.5, -1}, {0, -3.5}, {3.5, 0}, {0, 3.5}, {-2.5, 1}, {-3.5, 1}}},
      {"square shrunk to the limit", LineCap::create(LineCap::square45), 2, 2,
       {{-2, -1}, {-1, -1}, {0, -2}, {2, 0}, {0, 2}, {-1, 1}, {-2, 1}}},
      {"square not below half the width", LineCap::create(LineCap::square45), 2, 0.5,
       {{-1, -1}, {0, -1}, {0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 1}}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GPoint> points{{99, 99}};  // appended after what is there
    c.cap->append_geometry(points, {0, 0}, {1, 0}, c.w, c.limit);
    // The loop reads points[i + 1], so a result that is too short has to stop the test here.
    ASSERT_EQ(points.size(), c.points.size() + 1);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(points[i + 1].x, c.points[i].x, 1e-12) << i;
      EXPECT_NEAR(points[i + 1].y, c.points[i].y, 1e-12) << i;
    }
  }
}

struct Arc {
  std::vector<GPoint> points;
};

// The circle's width is its diameter in line widths: 3.5 at w = 2 gives radius 3.5, and 0.5 gives
// radius 0.5.
Arc circle_arc(double width, double w, double limit) {
  LineCap_FilledCircle circle;
  circle.width = width;
  Arc arc;
  circle.append_geometry(arc.points, {0, 0}, {1, 0}, w, limit);
  return arc;
}

TEST(LineCap, CircleMeetsTheLineEdges) {
  const Arc arc = circle_arc(3.5, 2, 10);
  ASSERT_EQ(arc.points.size(), 23u);
  // The arc starts where the circle crosses the line's edge: sin(alpha) = 1 / 3.5, about 16.6
  // degrees from the backward direction. The remaining 326.8 degrees hold 21 full steps of 15,
  // which makes 22 points, and the end point is the 23rd. The last step is shorter, so its angle
  // is computed apart.
  const double alpha = std::asin(1 / 3.5);
  for (std::size_t i = 0; i < arc.points.size(); ++i) {
    const double phi = i + 1 < arc.points.size() ? alpha + i * M_PI / 12 : 2 * M_PI - alpha;
    EXPECT_NEAR(arc.points[i].x, -3.5 * std::cos(phi), 1e-12) << i;
    EXPECT_NEAR(arc.points[i].y, -3.5 * std::sin(phi), 1e-12) << i;
  }
  // It starts and ends on the line's edges, behind the end point.
  EXPECT_NEAR(arc.points.front().y, -1, 1e-12);
  EXPECT_NEAR(arc.points.back().y, 1, 1e-12);
  EXPECT_LT(arc.points.front().x, 0);
}

TEST(LineCap, NarrowCircleRunsFromSideToSide) {
  // A circle this narrow does not reach the line's edges, and asin(1 / 0.5) has no value. The arc
  // therefore runs from 90 to 270 degrees: 12 steps of 15 make 13 points, with index 6 halfway.
  const Arc arc = circle_arc(0.5, 2, 10);  // R = 0.5 < h = 1
  ASSERT_EQ(arc.points.size(), 13u);
  EXPECT_NEAR(arc.points.front().x, 0, 1e-12);
  EXPECT_NEAR(arc.points.front().y, -0.5, 1e-12);
  EXPECT_NEAR(arc.points[6].x, 0.5, 1e-12);  // at 180 degrees, P + R·D
  EXPECT_NEAR(arc.points[6].y, 0, 1e-12);
  EXPECT_NEAR(arc.points.back().x, 0, 1e-12);
  EXPECT_NEAR(arc.points.back().y, 0.5, 1e-12);
}

struct ReadCase {
  const char* name;
  const char* document;
  // Decides which spelling is understood: version 1 knows the ortho bar as "bar", and version 2
  // already reads "ortho-bar". The other spelling gives the flat cap.
  CoreVersion version;
  int type;
  // Members that equal their default are left out, so a length of 3 read for an arrow does not
  // come back.
  const char* written;  // writeJson of the read cap
  std::vector<int> problems;
};

TEST(LineCap, ReadsJson) {
  // An unknown type name gives the flat cap silently, while a missing or non-string type gives it
  // with a problem. An arrow length or magnification of 0 is reported and replaced by the default,
  // whereas a width or thickness of 0 is accepted. A negative bar length is dropped without a
  // problem, and null members keep their defaults.
  const ReadCase cases[] = {
      {"bar in version 1", R"({"type": "bar"})", 1, LineCap::ortho_bar, R"({"type": "ortho-bar"})", {}},
      {"bar later", R"({"type": "bar"})", 6, LineCap::flat, R"({"type": "none"})", {}},
      {"ortho-bar in version 1", R"({"type": "ortho-bar"})", 1, LineCap::flat, R"({"type": "none"})", {}},
      {"ortho-bar later", R"({"type": "ortho-bar", "width": 9})", 2, LineCap::ortho_bar,
       R"({"type": "ortho-bar", "width": 9.0})", {}},
      {"arrow with its default", R"({"type": "arrow", "length": 3})", 6, LineCap::arrow, R"({"type": "arrow"})",
       {}},
      {"wrongly cased", R"({"type": "Arrow"})", 6, LineCap::flat, R"({"type": "none"})", {}},
      {"unknown", R"({"type": "spiral", "width": 3})", 6, LineCap::flat, R"({"type": "none"})", {}},
      {"no type", R"({"width": 3})", 6, LineCap::flat, R"({"type": "none"})", {JsonParser::kind_missing}},
      {"type not a string", R"({"type": 0})", 6, LineCap::flat, R"({"type": "none"})",
       {JsonParser::kind_wrong_type}},
      {"null members", R"({"type": "arrow", "length": null, "width": null})", 6, LineCap::arrow,
       R"({"type": "arrow"})", {}},
      {"arrow length 0", R"({"type": "arrow", "length": 0})", 6, LineCap::arrow, R"({"type": "arrow"})",
       {JsonParser::kind_detail}},
      {"arrow magnification 0", R"({"type": "arrow", "magnification": 0, "width": 4})", 6, LineCap::arrow,
       R"({"type": "arrow", "width": 4.0})", {JsonParser::kind_detail}},
      {"arrow width 0 kept", R"({"type": "arrow", "width": 0})", 6, LineCap::arrow,
       R"({"type": "arrow", "width": 0.0})", {}},
      {"negative bar", R"({"type": "arrow", "ortho-line-left": -2, "ortho-line-right": 1.5})", 6,
       LineCap::arrow, R"({"type": "arrow", "ortho-line-right": 1.5})", {}},
      {"ortho thickness 0 kept", R"({"type": "ortho-bar", "thickness": 0})", 6, LineCap::ortho_bar,
       R"({"type": "ortho-bar", "thickness": 0.0})", {}},
      {"square", R"({"type": "square45", "width": 5, "magnification": 2})", 6, LineCap::square45,
       R"({"type": "square45", "width": 5.0, "magnification": 2.0})", {}},
      {"circle", R"({"type": "filled-circle"})", 6, LineCap::filled_circle, R"({"type": "filled-circle"})", {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    const nlohmann::json doc = nlohmann::json::parse(c.document);
    JsonParser parser(doc, "[root]");
    const auto cap = LineCap::createFromJson(parser, c.version);
    EXPECT_EQ(cap->get_type(), c.type);
    FileVersionInfo version;
    EXPECT_EQ(cap->writeJson(version), nlohmann::json::parse(c.written));
    std::vector<int> kinds;
    for (const auto& p : parser.get_problems()) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.problems);
  }
}

TEST(LineCap, NullMemberIsLogged) {
  CrashLogRecorder recorder;
  const nlohmann::json doc = nlohmann::json::parse(R"({"type": "square45", "width": null})");
  JsonParser parser(doc, "[root]");
  // The returned cap is not needed, because the read itself makes the log entry. The parser's
  // problem list stays empty for a null member, as the table above shows.
  LineCap::createFromJson(parser, 6);
  EXPECT_TRUE(recorder.has_tag("null value read for tag: width"));
}

TEST(LineCap, WritesRaiseTheVersionWhereOlderReadersWouldFail) {
  struct Case {
    const char* name;
    std::shared_ptr<LineCap> cap;
    const char* json;
    bool raised;
  };
  auto bars = arrow_with_bars(0, 0.5);
  auto nan_bar = std::make_shared<LineCap_Ortho>();
  // NaN differs from the default, so the member is written, and dump prints it as null because
  // JSON has no NaN.
  nan_bar->magnification = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"default arrow", LineCap::create(LineCap::arrow), R"({"type": "arrow"})", false},
      {"arrow with a right bar", bars, R"({"type": "arrow", "ortho-line-right": 0.5})", true},
      {"arrow with a left bar", arrow_with_bars(2, 0), R"({"type": "arrow", "ortho-line-left": 2.0})", true},
      {"default square", LineCap::create(LineCap::square45), R"({"type": "square45"})", true},
      {"default circle", LineCap::create(LineCap::filled_circle), R"({"type": "filled-circle"})", true},
      {"ortho bar", LineCap::create(LineCap::ortho_bar), R"({"type": "ortho-bar"})", false},
      {"NaN differs", nan_bar, R"({"type": "ortho-bar", "magnification": null})", false},
      {"flat", LineCap::create(LineCap::flat), R"({"type": "none"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each cap, so that a version raised by one case cannot carry over into the
    // next.
    FileVersionInfo version;
    // Compared as text: a NaN member writes as null.
    EXPECT_EQ(c.cap->writeJson(version).dump(), nlohmann::json::parse(c.json).dump());
    // The square, the circle and arrows with a side bar ask for version 6. A plain arrow, the
    // ortho bar and the flat cap leave the version unset.
    EXPECT_EQ(version.is_version_set(), c.raised);
    if (c.raised) {
      EXPECT_EQ(version.get_version(nullptr), 6);
    }
  }
}

}  // namespace line_cap_test

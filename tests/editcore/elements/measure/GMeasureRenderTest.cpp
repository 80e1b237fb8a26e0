// How the measure's line is drawn: one union of its dashes and caps with an
// outline ring, the gap for the label, the tails at an end, the small square
// of a zero-length line and the whole outline of a line shorter than its
// caps; a failed render keeps the previous picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <limits>

#include "MeasureFixture.h"
#include "editcore/elements/measure/GMeasureRenderData.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace {

class GMeasureRender : public MeasureFixture {
 public:
  // Renders m once; the draw data it then shows.
  std::shared_ptr<FakeClipperDrawData> render(GMeasure& m) {
    auto data = m.create_render_data();
    m.renderGraphics(*graphics, data, false);
    m.take_render_results(data);
    return std::dynamic_pointer_cast<FakeClipperDrawData>(m.get_draw_data());
  }
  // The polygons of a layer as given last.
  static const FakeClipperDrawData::Polygons* layer(const FakeClipperDrawData& d, int fill) {
    const FakeClipperDrawData::Polygons* found = nullptr;
    for (const auto& p : d.polygons)
      if (p.fill_layer == fill) found = &p;
    return found;
  }
  // The x extent of all paths, in image units.
  static std::pair<double, double> x_extent(const ClipperLib::Paths& paths) {
    double lo = 1e300, hi = -1e300;
    for (const auto& path : paths)
      for (const auto& q : path) {
        lo = std::min(lo, q.X / ClipperDrawData::kScale);
        hi = std::max(hi, q.X / ClipperDrawData::kScale);
      }
    return {lo, hi};
  }
};

TEST_F(GMeasureRender, LinesByModeAndPlacement) {
  struct {
    const char* name;
    GMeasure::LabelMode mode;
    GMeasure::LabelPlacement placement;
    bool hidden;
    size_t pieces;     // separate polygons of the union
    bool thin_line;    // layers 3 and 4 hold the thin line between inward caps
  } cases[] = {
      {"within the line: a gap for the label", GMeasure::along_line, GMeasure::within_line, false, 2, false},
      {"above the line", GMeasure::along_line, GMeasure::above_line, false, 1, false},
      {"below the line", GMeasure::along_line, GMeasure::below_line, false, 1, false},
      {"hidden label", GMeasure::along_line, GMeasure::within_line, true, 1, false},
      {"at the end", GMeasure::at_end, GMeasure::within_line, false, 2, true},
      {"detached", GMeasure::detached, GMeasure::above_line, false, 2, true},
  };
  for (const auto& c : cases) {
    auto m = add_measure({0, 0}, {300, 0});
    m->set_label_mode(c.mode);
    m->set_label_placement(c.placement);
    m->set_label_hidden(c.hidden);
    auto d = render(*m);
    ASSERT_TRUE(d) << c.name;
    const auto* union_layer = layer(*d, 1);
    ASSERT_TRUE(union_layer) << c.name;
    EXPECT_EQ(union_layer->border_layer, 2) << c.name;
    EXPECT_EQ(union_layer->join_type, 1) << c.name;
    EXPECT_EQ(union_layer->width, m->get_outline_width()) << c.name;
    EXPECT_EQ(union_layer->paths.size(), c.pieces) << c.name;
    EXPECT_EQ(union_layer->label.rfind("GMeasure (ft-base:", 0), 0u) << c.name;
    const auto* thin = layer(*d, 3);
    EXPECT_EQ(thin != nullptr, c.thin_line) << c.name;
    if (thin) {
      EXPECT_EQ(thin->label, "GMeasure:linecaps");
      EXPECT_DOUBLE_EQ(thin->width, m->get_outline_width() / 3);
    }
    const auto [lo, hi] = x_extent(union_layer->paths);
    if (c.mode == GMeasure::along_line) {
      // Arrows end at the end points.
      EXPECT_NEAR(lo, 0, 1e-3) << c.name;
      EXPECT_NEAR(hi, 300, 1e-3) << c.name;
    } else {
      // Tails reach beyond both ends.
      EXPECT_LT(lo, -12) << c.name;
      EXPECT_GT(hi, 312) << c.name;
    }
  }
}

TEST_F(GMeasureRender, ShortAndZeroLines) {
  struct {
    const char* name;
    GPoint a, b;
    GMeasure::LabelMode mode;
    double lo, hi;  // x extent
  } cases[] = {
      // Shorter than two arrowheads: the whole outline from the two caps.
      {"shorter than its caps", {0, 0}, {20, 0}, GMeasure::along_line, 0, 20},
      // A square of the line width round the point.
      {"zero length", {50, 50}, {50, 50}, GMeasure::along_line, 48, 52},
      {"zero length at the end", {50, 50}, {50, 50}, GMeasure::at_end, -1e300, 1e300},
  };
  for (const auto& c : cases) {
    auto m = add_measure(c.a, c.b);
    m->set_small_measure_alternative(GMeasure::alternative_above);
    m->set_label_mode(c.mode);
    auto d = render(*m);
    ASSERT_TRUE(d) << c.name;
    const auto* union_layer = layer(*d, 1);
    ASSERT_TRUE(union_layer) << c.name;
    ASSERT_FALSE(union_layer->paths.empty()) << c.name;
    const auto [lo, hi] = x_extent(union_layer->paths);
    if (c.lo > -1e300) {
      EXPECT_NEAR(lo, c.lo, 1e-3) << c.name;
      EXPECT_NEAR(hi, c.hi, 1e-3) << c.name;
    }
  }
}

// The union's name is the render's trace: the dash paths are listed, a
// "PATH" line and a line of two integers per point, before its last line.
TEST_F(GMeasureRender, TheUnionsNameListsTheDashPathsBeforeItsLastLine) {
  auto m = add_measure({0, 0}, {300, 0});
  m->set_label_placement(GMeasure::above_line);
  m->set_line_pattern(getStandardLinePattern(1));
  auto d = render(*m);
  ASSERT_TRUE(d);
  const auto* union_layer = layer(*d, 1);
  ASSERT_TRUE(union_layer);
  const std::string& name = union_layer->label;
  const std::string last = "GMeasure:paths\n";
  ASSERT_GE(name.size(), last.size());
  EXPECT_EQ(name.substr(name.size() - last.size()), last);
  const std::size_t listing = name.find("\nPATH\n");
  ASSERT_NE(listing, std::string::npos) << name;
  EXPECT_NE(name.find("AboveLine / BelowLine\n"), std::string::npos);
  EXPECT_LT(name.find("AboveLine / BelowLine\n"), listing);
  int paths = 0, points = 0;
  std::size_t at = listing + 1;
  while (at < name.size() - last.size()) {
    const std::size_t end = name.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = name.substr(at, end - at);
    if (line == "PATH") {
      ++paths;
    } else {
      long long x = 0, y = 0;
      char rest = 0;
      EXPECT_EQ(std::sscanf(line.c_str(), "%lld %lld%c", &x, &y, &rest), 2) << line;
      ++points;
    }
    at = end + 1;
  }
  EXPECT_GT(paths, 1);  // dashed: more than one dash
  EXPECT_GE(points, 3 * paths);
}


// The trace's lines by layout, the dash listing left out (checked above).
TEST_F(GMeasureRender, TheUnionsNameTracesTheLayout) {
  const std::string head =
      "GMeasure (ft-base:24 ft-mag:1)\n"
      "viewport=-500;-400 1000x800\n"
      "a:10.25;-3.5 b:310;40 lineWidth:4 len:302.8899346297265 maxTipLength:149.44496731486325\n";
  const std::string tips =
      "maxTipLength >= tailExtend\n"
      "aInner:21.531820916820358;-1.8627716100694391 bInner:298.71817908317962;38.362771610069437\n";
  struct Case {
    const char* name;
    GMeasure::LabelMode mode;
    GMeasure::LabelPlacement placement;
    bool hidden;
    std::string lines;
  };
  const Case cases[] = {
      {"within the line", GMeasure::along_line, GMeasure::within_line, false,
       head + tips +
           "WithinLine / labellabel_center_along_line:151.44496731486325 space_for_label:27.71250057220459 "
           "da:137.58871702876095 db:165.30121760096554\n"},
      {"above the line", GMeasure::along_line, GMeasure::above_line, false, head + tips + "AboveLine / BelowLine\n"},
      {"hidden label", GMeasure::along_line, GMeasure::within_line, true, head + tips + "AboveLine / BelowLine\n"},
      {"at the end", GMeasure::at_end, GMeasure::within_line, false, head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = add_measure({10.25, -3.5}, {310, 40});
    m->set_label_mode(c.mode);
    m->set_label_placement(c.placement);
    m->set_label_hidden(c.hidden);
    m->set_line_pattern(getStandardLinePattern(1));
    auto d = render(*m);
    ASSERT_TRUE(d);
    const auto* union_layer = layer(*d, 1);
    ASSERT_TRUE(union_layer);
    std::string lines;
    bool listing = false;
    std::size_t at = 0;
    const std::string& name = union_layer->label;
    while (at < name.size()) {
      const std::size_t end = name.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      const std::string line = name.substr(at, end - at);
      at = end + 1;
      if (line == "PATH") {
        listing = true;
      } else if (!listing || line.find_first_not_of("-0123456789 ") != std::string::npos) {
        listing = false;
        lines += line + "\n";
      }
    }
    EXPECT_EQ(lines, c.lines + "GMeasure:paths\n");
  }
}

TEST_F(GMeasureRender, FlatCapsGiveARectangle) {
  auto line = add_measure({0, 0}, {100, 0}, GMeasure::kLinePreset);
  auto d = render(*line);
  ASSERT_TRUE(d);
  const auto* union_layer = layer(*d, 1);
  ASSERT_TRUE(union_layer);
  ASSERT_EQ(union_layer->paths.size(), 1u);
  EXPECT_EQ(union_layer->paths[0].size(), 4u);
  const auto [lo, hi] = x_extent(union_layer->paths);
  EXPECT_NEAR(lo, 0, 1e-3);
  EXPECT_NEAR(hi, 100, 1e-3);
}

TEST_F(GMeasureRender, AFailedRenderReportsAndKeepsThePreviousPicture) {
  auto m = add_measure({0, 0}, {300, 0});
  auto first = render(*m);
  ASSERT_TRUE(first);
  CrashLogRecorder log;
  // A width that is not a number gives cap points the clipper cannot hold.
  m->set_line_width(std::numeric_limits<double>::quiet_NaN());
  auto second = render(*m);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(log.has_tag("GMeasure"));
}

TEST_F(GMeasureRender, DrawingColoursTheLayersAndDrawsThemInOrder) {
  auto m = add_measure({0, 0}, {300, 0});
  m->set_label_mode(GMeasure::at_end);
  auto d = render(*m);
  ASSERT_TRUE(d);
  m->draw(*graphics, 0);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{3, 4, 1, 2}));
  EXPECT_EQ(d->layer_colors[1], m->get_color().to_rgba(false, 0, false));
  EXPECT_EQ(d->layer_colors[2], m->get_color().to_rgba(true, 0, false));
}

TEST_F(GMeasureRender, TheSnapshotHoldsTheStyleOfItsMoment) {
  auto m = add_measure({0, 0}, {300, 0});
  auto data = std::dynamic_pointer_cast<GMeasureRenderData>(m->create_render_data());
  ASSERT_TRUE(data);
  const auto cap = m->get_line_cap(0);
  m->set_line_width(9);
  m->set_line_cap(0, std::make_shared<LineCap_Flat>());
  m->set_font_base_size(50);
  EXPECT_EQ(data->line_width, 4);
  EXPECT_EQ(data->caps[0], cap);
  EXPECT_EQ(data->font_base_size, 24);
}

}  // namespace

// The counter's mark: the seven shapes' paths and their three parts, the
// layers and colours of a frame, the number centred in the mark, and damaged
// sizes that give an empty mark instead of a fault.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/counter/CounterFixture.h"
#include "editcore/elements/counter/GCounterRenderData.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace GCounterRenderTest_ns {

// Renders counters into FakeClipperDrawData, which records polygons, layers and colours, and into
// fake fonts, which record the texts drawn. A snapshot from create_render_data goes through
// renderGraphics, take_render_results hands the outcome to the counter, and draw then paints from
// it; draw before the first render paints nothing. In the recorded data the stroke fills layer 1,
// its border is layer 2 and the inside fills layer 3. Clipper's coordinates are integers at 4096
// per image unit, so the tests divide by that before comparing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class GCounterRender : public CounterFixture {
 public:
  void SetUp() override {
    CounterFixture::SetUp();
    // The same font object stays reachable as sans, so a test can clear and read the texts
    // recorded by draw. Set after the base set-up, so that it can't be replaced there.
    graphics->fonts = sans;
  }
  // Null when there is no draw data or it is of another type. The counter keeps the ownership, so
  // the pointer is good only until a later render replaces the data.
  FakeClipperDrawData* drawn(const GCounter& c) { return dynamic_cast<FakeClipperDrawData*>(c.get_draw_data().get()); }
  // Returns the first polygon set with that fill layer, or null, which is how the tests see that a
  // dot has no inside. The pointer goes into d and must not outlive it.
  static const FakeClipperDrawData::Polygons* part(const FakeClipperDrawData& d, int32_t layer) {
    for (const auto& p : d.polygons)
      if (p.fill_layer == layer) return &p;
    return nullptr;
  }
  // The largest and smallest distance of a path's vertices from (cx, cy), image units.
  static std::pair<double, double> radii(const ClipperLib::Path& path, double cx, double cy) {
    // An empty path gives {1e300, 0}, which no expected radius matches.
    double lo = 1e300, hi = 0;
    for (const auto& q : path) {
      // Rounding to 1/4096, about 0.00024, stays well within the 1e-3 the callers allow.
      const double r = std::hypot(q.X / 4096.0 - cx, q.Y / 4096.0 - cy);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return {lo, hi};
  }
  std::shared_ptr<FreeSansFonts> sans = std::make_shared<FreeSansFonts>();
};

TEST_F(GCounterRender, TheShapesPathsAndParts) {
  struct Case {
    int32_t shape;
    size_t vertices;  // of the inside (the dot: of the mark itself)
    // A zero r_max means that the distances are not checked. The square's corners lie at (±10,
    // ±10), hence 10·√2. The star's inner vertices lie at 0.7 · 10 = 7 without a line and at 9
    // with a line width of 4, half the width further out.
    double r_min, r_max;  // vertex distances from the centre, size 10, line width 4
    bool has_inside;
  } cases[] = {
      {GCounter::kCircle, 50, 10, 10, true},
      {GCounter::kSquare, 4, 10 * std::sqrt(2.0), 10 * std::sqrt(2.0), true},
      {GCounter::kTriangleUp, 3, 0, 0, true},
      {GCounter::kTriangleDown, 3, 0, 0, true},
      {GCounter::kDot, 24, 5, 5, false},
      {GCounter::kPentagon, 5, 11, 11, true},
      {GCounter::kStar5, 10, 9, 17, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // All cases use the same identity, so the previous counter has to go before the next one joins
    // its group.
    core->clear_elements();
    // A centre away from the origin with unlike coordinates shows a missing offset or swapped
    // axes.
    auto counter = add_counter({}, 1, GPoint(100, 200));
    counter->set_shape(c.shape);
    counter->set_font_base_size(10);
    counter->set_line_width(4);
    render(*counter, *graphics);
    const FakeClipperDrawData* d = drawn(*counter);
    ASSERT_NE(d, nullptr);
    const auto* mark = part(*d, 1);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->border_layer, 2);
    EXPECT_EQ(mark->label, "GCounter");
    EXPECT_EQ(mark->join_type, 1);
    EXPECT_EQ(mark->width, 1.0);
    const auto* inside = part(*d, 3);
    EXPECT_EQ(inside != nullptr, c.has_inside);
    // The dot has no inside, so its vertices are counted on the mark's own path.
    const ClipperLib::Path& path = inside ? inside->paths.at(0) : mark->paths.at(0);
    EXPECT_EQ(path.size(), c.vertices);
    if (inside) {
      EXPECT_EQ(inside->label, "GCounter-bkg");
    }
    if (c.r_max > 0) {
      const auto [lo, hi] = radii(path, 100, 200);
      EXPECT_NEAR(lo, c.r_min, 1e-3);
      EXPECT_NEAR(hi, c.r_max, 1e-3);
    }
    if (inside) {
      // The stroke runs from half the line width inside to half outside.
      const auto [lo, hi] = radii(mark->paths.front(), 100, 200);
      // Half of the line width 4 is 2; 1.9 leaves a little room for rounding and for arcs made of
      // straight pieces.
      EXPECT_GT(hi, radii(path, 100, 200).second + 1.9);
      (void)lo;
    }
  }
}

TEST_F(GCounterRender, ATriangleAndAStarPointTheRightWay) {
  auto up = add_counter({}, 1, GPoint(0, 0));
  up->set_shape(GCounter::kTriangleUp);
  up->set_font_base_size(10);
  up->set_line_width(0);
  render(*up, *graphics);
  // A reference into up's draw data, so up must not be rendered again while t is in use. Its
  // checks also come before the next counter of the same identity is styled.
  const ClipperLib::Path& t = part(*drawn(*up), 3)->paths.at(0);
  // R = 10, H2 = 2·1.7321·10 / 3: the apex lies above the centre.
  EXPECT_NEAR(t[0].Y / 4096.0, -2 * double(1.7321f) * 10 / 3, 1e-3);
  EXPECT_NEAR(t[1].X / 4096.0, 10, 1e-3);
  auto down = add_counter({}, 1, GPoint(0, 0));
  down->set_shape(GCounter::kTriangleDown);
  down->set_font_base_size(10);
  render(*down, *graphics);
  // Y grows downwards, so a positive value puts the apex below the centre.
  EXPECT_GT(part(*drawn(*down), 3)->paths.at(0)[0].Y, 0);
  auto star = add_counter({}, 1, GPoint(0, 0));
  star->set_shape(GCounter::kStar5);
  star->set_font_base_size(10);
  star->set_line_width(0);
  render(*star, *graphics);
  const ClipperLib::Path& s = part(*drawn(*star), 3)->paths.at(0);
  // The first vertex is inner, straight below the centre; the pentagon's first straight above.
  EXPECT_NEAR(s[0].X / 4096.0, 0, 1e-3);
  // 0.7 · 10 = 7 below the centre, with a line width of 0 so that no half stroke is added.
  EXPECT_NEAR(s[0].Y / 4096.0, double(0.7f) * 10, 1e-3);
}

TEST_F(GCounterRender, DamagedValuesGiveAnEmptyMarkAndTheNumber) {
  struct Case {
    const char* name;
    std::function<void(GCounter&)> spoil;
  } cases[] = {
      {"an unknown shape", [](GCounter& c) { c.set_shape(7); }},
      {"a NaN size", [](GCounter& c) { c.set_font_base_size(kNaN); }},
      {"an infinite line width", [](GCounter& c) { c.set_line_width(kInf); }},
      {"a position beyond the polygon range", [](GCounter& c) { c.set_point(0, GPoint(1e300, 0)); }},
      {"a NaN position", [](GCounter& c) { c.set_point(0, GPoint(kNaN, 0)); }},
  };
  // Shape 7 is the first past the known ones. 1e300 times 4096 fits no 64-bit integer, and a NaN
  // has no integer value at all, so such values must be caught before they are converted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto counter = add_counter();
    c.spoil(*counter);
    EXPECT_NO_THROW(render(*counter, *graphics));
    const FakeClipperDrawData* d = drawn(*counter);
    ASSERT_NE(d, nullptr);
    // The draw data itself exists but holds nothing, unlike a counter that was never rendered.
    EXPECT_TRUE(d->polygons.empty());
    sans->renders.clear();
    counter->draw(*graphics, 0);
    // The count is checked for the unknown shape alone, whose size and position are still usable;
    // in the other cases draw only has to return.
    if (std::string(c.name) == "an unknown shape") {
      EXPECT_EQ(sans->renders.size(), 1u);
    }
  }
}

TEST_F(GCounterRender, AHugeStrokeKeepsItsRoundJoinsSmall) {
  auto counter = add_counter();
  counter->set_shape(GCounter::kSquare);
  // With a fixed tolerance, Clipper spends more points on a round join the larger its radius, so
  // half of 1e7 would give a huge path unless the tolerance grows too.
  counter->set_line_width(1e7);
  render(*counter, *graphics);
  const auto* mark = part(*drawn(*counter), 1);
  ASSERT_NE(mark, nullptr);
  size_t points = 0;
  for (const auto& p : mark->paths) points += p.size();
  // Four corners of at most about a quarter of 1000 points each.
  EXPECT_LT(points, 1200u);
  // A ring with sharp corners has 4 + 4 = 8 points, so more than that shows that the joins are
  // still round.
  EXPECT_GT(points, 8u);
}

// Draw data whose builder throws as the clipping library does.
class ThrowingDrawData : public FakeClipperDrawData {
 public:
  void setPolygonsWithBorder(const ClipperLib::Paths&, int32_t, int32_t, const std::string&, int32_t,
                             double) override {
    throw ClipperLib::clipperException("Coordinate outside allowed range");
  }
};

class ThrowingGraphics : public FakeGraphics {
 public:
  // The failure thus arises while the picture is being built, inside render, and not when the draw
  // data is created.
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<ThrowingDrawData>(); }
};

TEST_F(GCounterRender, AClipperFailureKeepsThePreviousPictureAndIsReported) {
  auto counter = add_counter();
  render(*counter, *graphics);
  const auto first = counter->get_draw_data();
  ASSERT_NE(first, nullptr);
  // Without a change the second render would keep the old data and never reach the builder that
  // throws.
  counter->set_line_width(5);
  // Has to exist before the failing render to record its report.
  CrashLogRecorder log;
  ThrowingGraphics failing;
  EXPECT_NO_THROW(render(*counter, failing));
  EXPECT_EQ(counter->get_draw_data(), first);
  bool reported = false;
  for (const auto& r : log.reports()) reported |= r.context.find("GCounters") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(GCounterRender, UnchangedSnapshotsKeepTheDrawData) {
  auto counter = add_counter();
  EXPECT_TRUE(counter->has_changed_since_render());
  render(*counter, *graphics);
  const auto first = counter->get_draw_data();
  EXPECT_FALSE(counter->has_changed_since_render());
  // The three steps of a render written out, to look at the snapshot's changed flag in between.
  auto data = counter->create_render_data();
  EXPECT_FALSE(data->changed);
  counter->renderGraphics(*graphics, data, false);
  // Taking the results of an unchanged snapshot must leave the old draw data in place, not replace
  // it with nothing.
  counter->take_render_results(data);
  EXPECT_EQ(counter->get_draw_data(), first);
}

TEST_F(GCounterRender, LayersColoursAndTheNumber) {
  auto counter = add_counter(named("g"), -5, GPoint(300, 400));
  counter->set_color(ElementColor::from_index(2));
  counter->set_font_base_size(20);
  sans->renders.clear();
  // Before the first render there is no mark, and the number is held back with it.
  counter->draw(*graphics, 0);
  EXPECT_TRUE(sans->renders.empty());
  render(*counter, *graphics);
  auto* d = drawn(*counter);
  const ElementColor color = ElementColor::from_index(2);
  counter->draw(*graphics, 0);
  // The inside comes first, so that the stroke and then its border lie on top of it.
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(d->layer_colors.at(1), color.to_rgba(false, 0, false));
  EXPECT_EQ(d->layer_colors.at(2), color.to_rgba(true, 0, false));
  EXPECT_EQ(d->layer_colors.at(3), color.to_rgba(true, 0, false));
  ASSERT_EQ(sans->renders.size(), 1u);
  const auto& r = sans->renders[0];
  EXPECT_EQ(r.text, "-5");
  EXPECT_EQ(r.style.size, 20);
  const BoundingBox box = sans->getBoundingBox(graphics.get(), "-5", r.style, nullptr);
  EXPECT_NEAR(r.x + box.x + box.width / 2, 300, 1e-9);
  // y is the baseline, set from the box's top alone: a box.y of -14 would put it at 407. Any part
  // of the text below the baseline doesn't move it.
  EXPECT_NEAR(r.y, 400 - box.y * 0.5, 1e-9);
  // Outline mode: no inside; a dot: no number.
  counter->set_mode(GCounter::kModeOutline);
  // The mode takes effect at the next draw without a new render; only the layers painted differ.
  d->drawn_layers.clear();
  counter->draw(*graphics, 0);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2}));
  counter->set_shape(GCounter::kDot);
  render(*counter, *graphics);
  sans->renders.clear();
  counter->draw(*graphics, 0);
  EXPECT_TRUE(sans->renders.empty());
}

TEST_F(GCounterRender, TheSnapshotHoldsWhatTheWorkerNeeds) {
  auto counter = add_counter({}, 1, GPoint(7, 8));
  counter->set_shape(GCounter::kPentagon);
  counter->set_line_width(2);
  counter->set_line_width_magnification(1.5);
  counter->set_font_base_size(3);
  counter->set_font_magnification(2);
  auto data = std::dynamic_pointer_cast<GCounterRenderData>(counter->create_render_data());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->position, GPoint(7, 8));
  EXPECT_EQ(data->shape, GCounter::kPentagon);
  // 2 · 1.5 = 3, and the size below is 3 · 2 = 6: the snapshot holds values with the magnification
  // already applied.
  EXPECT_EQ(data->stroke_width, 3.0f);
  EXPECT_EQ(data->size, 6.0f);
  // Follows the plain line width 2; the magnified 3 would give 0.9.
  EXPECT_EQ(data->outline_width, double(0.6f));
}

}  // namespace GCounterRenderTest_ns

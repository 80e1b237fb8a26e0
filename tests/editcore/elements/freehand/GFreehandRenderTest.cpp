// Rendering the free-hand element: parts 2k and 2k + 1 of each stroke, the
// quick pass and the full one, colours applied when drawing, selected strokes
// drawn above the others, half opacity while a render is pending, and the
// display modes of the magnifier pass.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editcore/elements/freehand/FreehandFixture.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/TestElementHost.h"

namespace gfreehand_render_test {

class FreehandRender : public FreehandFixture {
 public:
  // A fresh record of the parts drawn by one frame.
  static std::vector<int32_t> draw_frame(GFreehand& f, EditCoreGraphics& g, uint64_t flags = 0) {
    FakeClipperDrawData* d = drawn(f);
    if (d) d->drawn_layers.clear();
    f.draw(g, flags);
    return d ? d->drawn_layers : std::vector<int32_t>{};
  }
};

TEST_F(FreehandRender, NoStrokes) {
  auto f = add_freehand({});
  render_pass(*f, *graphics, false);
  ASSERT_NE(drawn(*f), nullptr);
  EXPECT_TRUE(drawn(*f)->polygons.empty());
  EXPECT_TRUE(draw_frame(*f, *graphics).empty());
  EXPECT_TRUE(f->get_rendered_colors().empty());
  EXPECT_TRUE(f->create_render_data()->prefers_immediate_rendering());
}

TEST_F(FreehandRender, FullAndQuickPasses) {
  auto f = add_three();
  core->activateGElement(f->get_id());
  f->toggle_stroke_selection(1);
  f->set_line_pattern(getStandardLinePattern(2), false);
  f->set_outline_width(false, 3);
  const auto strokes = f->get_strokes();
  struct {
    const char* name;
    bool quick;
    bool current;  // the rendered counter follows
  } cases[] = {{"quick", true, false}, {"full", false, true}};
  for (const auto& c : cases) {
    render_pass(*f, *graphics, c.quick);
    const FakeClipperDrawData* d = drawn(*f);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->polygons.size(), 3u) << c.name;
    for (size_t k = 0; k < 3; ++k) {
      const auto& p = d->polygons[k];
      EXPECT_EQ(p.fill_layer, static_cast<int32_t>(2 * k)) << c.name;
      EXPECT_EQ(p.border_layer, static_cast<int32_t>(2 * k + 1)) << c.name;
      EXPECT_EQ(p.label, "GFreehand");
      EXPECT_EQ(p.join_type, 1);
      EXPECT_EQ(p.width, c.quick ? 0.0 : strokes[k].outline_width) << c.name;
      const LinePattern pattern = c.quick ? LinePattern() : strokes[k].line_pattern;
      EXPECT_EQ(p.paths, LinePattern::apply(strokes[k].polyline, pattern, true, true, strokes[k].line_width)) << c.name;
    }
    EXPECT_EQ(f->get_taken_counter() == f->get_change_counter(), c.current) << c.name;
    const auto colors = f->get_rendered_colors();
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2].part, 4);
  }
  // The dashed middle stroke cuts into several pieces; the solid ones stay whole.
  EXPECT_GT(drawn(*f)->polygons[1].paths.size(), drawn(*f)->polygons[0].paths.size());
}

TEST_F(FreehandRender, DrawingOrderAndColours) {
  auto f = add_three();
  f->set_color(ElementColor::from_index(0));
  core->activateGElement(f->get_id());
  f->toggle_stroke_selection(1);
  f->set_color(ElementColor::from_index(3));
  render_pass(*f, *graphics, false);
  // Outlines, then strokes, first of the unselected strokes, then of the selected one.
  EXPECT_EQ(draw_frame(*f, *graphics), (std::vector<int32_t>{1, 5, 0, 4, 3, 2}));
  const auto& colors = drawn(*f)->layer_colors;
  EXPECT_EQ(colors.at(2), ElementColor::from_index(3).to_rgba(false, 0, true)) << "highlighted";
  EXPECT_EQ(colors.at(3), ElementColor::from_index(3).to_rgba(true, 0, true));
  EXPECT_EQ(colors.at(0), ElementColor::from_index(0).to_rgba(false, 0, false));

  // A selection change and a colour change redraw with the same polygons.
  const auto counter = f->get_change_counter();
  const auto polygons = drawn(*f);
  f->toggle_stroke_selection(0);
  f->set_color(ElementColor::from_index(6));
  EXPECT_EQ(f->get_change_counter(), counter);
  EXPECT_EQ(draw_frame(*f, *graphics), (std::vector<int32_t>{5, 4, 1, 3, 0, 2}));
  EXPECT_EQ(drawn(*f), polygons);
  EXPECT_EQ(drawn(*f)->layer_colors.at(0), ElementColor::from_index(6).to_rgba(false, 0, true));
}

TEST_F(FreehandRender, APendingRenderDrawsTheOldStrokesAtHalfOpacity) {
  auto f = add_three();
  core->activateGElement(f->get_id());
  f->set_color(ElementColor::from_index(2));
  core->deactivateAllGElements(true);
  render_pass(*f, *graphics, true);
  EXPECT_EQ(draw_frame(*f, *graphics), (std::vector<int32_t>{0, 2, 4}));
  const uint32_t rgba = ElementColor::from_index(2).to_rgba(false, 0, false);
  EXPECT_EQ(drawn(*f)->layer_colors.at(2), (rgba & 0x00ffffffu) | 0x80000000u);
  render_pass(*f, *graphics, false);
  EXPECT_EQ(draw_frame(*f, *graphics), (std::vector<int32_t>{1, 3, 5, 0, 2, 4}));
  EXPECT_EQ(drawn(*f)->layer_colors.at(2), rgba);
  // A change after the render: the rendered colours at half opacity again.
  f->set_line_width(true, 8);
  EXPECT_EQ(draw_frame(*f, *graphics), (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(FreehandRender, DisplayModesOfTheMagnifierPass) {
  struct {
    int mode;
    uint64_t flags;
    std::vector<int32_t> parts;
  } cases[] = {
      {1, 0, {1, 0}},
      {1, 2, {0}},
      {2, 2, {1, 0}},
      {0, 2, {}},
  };
  for (const auto& c : cases) {
    TestElementHost host;
    host.active_display_mode = c.mode;
    host.inactive_display_mode = c.mode;
    GFreehand f;
    f.setEditCore(&host);
    f.add_stroke(path({GPoint(0, 0), GPoint(100, 0)}));
    render_pass(f, *graphics, false);
    EXPECT_EQ(draw_frame(f, *graphics, c.flags), c.parts) << c.mode << " " << c.flags;
    f.setEditCore(nullptr);
  }
}

}  // namespace gfreehand_render_test

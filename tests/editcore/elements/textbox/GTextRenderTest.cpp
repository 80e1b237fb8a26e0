// The text box laid out by the real font manager and turned into polygons:
// the box height, what is laid out in place of an empty text, the polygon
// layers, the snapshot and the drawn layers.

#include <gtest/gtest.h>

#include <clipper.hpp>

#include <cmath>
#include <limits>

#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/elements/textbox/GTextRenderData.h"
#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/TestTranslations.h"

namespace g_text_render_test {

using GTextRenderTest = TextBoxFixture;

constexpr double kPi = 3.14159265358979323846;

// The cast gives null when the box holds no polygons, so callers test the result before using it.
// The raw pointer does not keep the data alive: fetch it again after a render or after a setter
// that drops the polygons.
const FakeClipperDrawData* draw_data(const GText& t) {
  return dynamic_cast<const FakeClipperDrawData*>(t.get_polygon_draw_data().get());
}

// Gives one entry per polygon in stored order, without merging equal layers, so a comparison
// checks count and order as well. A box without draw data and one with no polygons both give an
// empty list.
std::vector<int32_t> fill_layers(const GText& t) {
  std::vector<int32_t> out;
  if (const auto* d = draw_data(t))
    for (const auto& p : d->polygons) out.push_back(p.fill_layer);
  return out;
}

// Looks at vertices, not at edges: an edge that crosses the rectangle between two outside vertices
// goes unnoticed. The margin shrinks the rectangle on all four sides, and a point exactly on the
// shrunken edge counts as outside.
bool any_point_inside(const ClipperLib::Paths& paths, const BoundingBox& r, double margin) {
  for (const auto& path : paths)
    for (const auto& p : path) {
      // The paths hold integers at 4096 units per document unit, so a stored X of 614400 is 150
      // here.
      const double x = p.X / 4096.0, y = p.Y / 4096.0;
      if (x > r.x + margin && x < r.x + r.width - margin && y > r.y + margin && y < r.y + r.height - margin)
        return true;
    }
  return false;
}

TEST_F(GTextRenderTest, TheBoxGrowsWithItsTextInAnyScript) {
  struct Case {
    const char* what;
    std::string text;
    size_t min_lines;
  };
  const Case cases[] = {
      {"Latin", "A short note", 1},
      {"Arabic", "مرحبا بالعالم", 1},
      {"mixed, broken into lines",
       "The measured wall مرحبا بالعالم is longer than the box is wide, so it breaks into several lines", 3},
      {"line feeds", "one\ntwo\nthree", 3},
  };
  for (const Case& c : cases) {
    auto t = add_box(GPoint(0, 0));
    t->set_font_base_size(20);
    t->set_text(c.text);
    render(*t);
    const TextLayout layout = t->get_text_layout();
    // A lower bound, since the exact number of lines depends on the metrics of the font that is
    // used.
    EXPECT_GE(layout.lines.size(), c.min_lines) << c.what;
    const BoundingBox r = t->get_layout_rect();
    EXPECT_EQ(r.width, 300) << c.what;
    // The sum is rounded to float before the comparison. Near a height of 50 neighbouring floats
    // are about 4e-6 apart, far more than the tolerance of 1e-9.
    EXPECT_NEAR(r.height, static_cast<float>(layout.box.height + 2 * t->get_border_size()), 1e-9) << c.what;
    // The centre is at y 0, so the top lies at minus half the height: a taller text grows the box
    // equally up and down.
    EXPECT_NEAR(r.y, -r.height / 2, 1e-9) << c.what;
    // The border is taken off on both sides. With a border of 13.2 (0.66 of font size 20) a line
    // has 300 - 26.4 = 273.6 to fill.
    for (const auto& line : layout.lines) EXPECT_LE(line.right - line.left, 300 - 2 * t->get_border_size() + 1e-6) << c.what;
  }
}

TEST_F(GTextRenderTest, AnEmptyTextShowsThePlaceholderCentred) {
  ScopedTranslationPool texts;
  register_core_texts(texts.pool());
  auto t = add_box(GPoint(0, 0));
  t->set_font_base_size(20);
  // Centred is the default alignment, so the box is set to left first. Otherwise the centred
  // placeholder below would not show that the box's own alignment is overridden.
  t->set_text_alignment(GText::align_left);
  auto data = std::dynamic_pointer_cast<GTextRenderData>(t->create_render_data());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text, "click to enter text");
  EXPECT_EQ(data->alignment, GText::align_center);
  EXPECT_FALSE(data->text_is_stored);
  t->set_text("left");
  // The render data is a snapshot, so it is created again after the text has changed.
  data = std::dynamic_pointer_cast<GTextRenderData>(t->create_render_data());
  EXPECT_EQ(data->text, "left");
  EXPECT_EQ(data->alignment, GText::align_left);
}

TEST_F(GTextRenderTest, TheDetailImageTakesItsRoomByItsRatio) {
  struct Case {
    const char* what;
    nlohmann::json image;
    std::string text;
    double image_height;  // for a 300 wide box without line width
  };
  // The image fills the box width and its height follows the ratio: 300 * 3000 / 4000 = 225. A
  // quarter turn swaps the sides, giving 300 * 4000 / 3000 = 400.
  const Case cases[] = {
      {"4000 x 3000 upright", {{"image-filename", "detail-a.jpg"}, {"image-width", 4000}, {"image-height", 3000}}, "",
       225},
      {"turned by 90", {{"image-filename", "detail-a.jpg"}, {"image-width", 4000}, {"image-height", 3000}, {"image-rotation", 90}},
       "", 400},
      {"no stored size: no room", {{"image-filename", "detail-a.jpg"}}, "", 0},
      {"a negative size: no room", {{"image-filename", "detail-a.jpg"}, {"image-width", -4}, {"image-height", 3}}, "", 0},
  };
  for (const Case& c : cases) {
    nlohmann::json j = {{"center", {{"x", 0.0}, {"y", 0.0}}}, {"width", 300.0}, {"text", c.text}, {"detail-image", c.image}};
    auto t = read_json(j, 11, 0xffffffffu);
    core->add_element(t);
    render(*t);
    const BoundingBox r = t->get_layout_rect();
    // With no stored size the ratio would be 0 / 0, so the height is first checked to be a finite
    // number.
    EXPECT_TRUE(std::isfinite(r.height)) << c.what;
    EXPECT_NEAR(r.height, c.image_height, 1e-3) << c.what;
  }
  // With text: the image height plus the text block and both margins.
  nlohmann::json j = {{"center", {{"x", 0.0}, {"y", 0.0}}},
                      {"width", 300.0},
                      {"text", "under the photo"},
                      {"style", {{"font-base-size", 20.0}, {"border-size-relative", 0.5}}},
                      {"detail-image", {{"image-filename", "detail-a.jpg"}, {"image-width", 4000}, {"image-height", 3000}}}};
  auto t = read_json(j, 11, 0xffffffffu);
  core->add_element(t);
  render(*t);
  const double block = t->get_text_layout().box.height;
  // The margin is 0.5 of font size 20, so 10 above and 10 below. The text block's height comes
  // from the layout because it depends on the font.
  EXPECT_NEAR(t->get_layout_rect().height, static_cast<float>(225 + block + 2 * 10), 1e-3);
}

TEST_F(GTextRenderTest, PolygonLayersFollowTheBorderTheBackgroundAndTheSelection) {
  struct Case {
    const char* what;
    bool border, fill;
    int selected;
    std::vector<int32_t> layers;
  };
  const Case cases[] = {
      {"frame and arrows", true, false, -1, {1}},
      {"with background inset", true, true, -1, {3, 1}},
      {"background without border: arrows only on 1", false, true, -1, {3, 1}},
      {"a selected arrow apart", true, false, 0, {1, 5}},
  };
  for (const Case& c : cases) {
    auto t = add_box(GPoint(0, 0));
    t->set_text("Frame");
    t->set_font_base_size(20);
    t->set_line_width(4);
    t->set_point(1, GPoint(0, 400));
    t->set_show_border(c.border);
    t->set_fill_background(c.fill);
    render(*t);
    t->set_active(true);
    if (c.selected >= 0) t->set_selected_arrow(c.selected);
    // The polygons are built during a render, so a second one is needed before the selected arrow
    // can move to its own layer. The selection comes after the activation because an inactive box
    // keeps none.
    render(*t);
    EXPECT_EQ(fill_layers(*t), c.layers) << c.what;
    const FakeClipperDrawData* d = draw_data(*t);
    ASSERT_NE(d, nullptr) << c.what;
    const BoundingBox r = t->get_layout_rect();
    for (const auto& p : d->polygons) {
      EXPECT_EQ(p.join_type, 1) << c.what;
      EXPECT_EQ(p.width, t->get_outline_width()) << c.what;
      if (p.fill_layer == 3) {
        // Inset by w/2 + outline width with a border, the whole box without.
        const double e = c.border ? 2 + t->get_outline_width() : 0;
        // Line width 4 gives an outline width of 1, so with a border the leftmost vertex is
        // expected 2 + 1 = 3 to the right of the box edge.
        double min_x = 1e30;
        for (const auto& q : p.paths[0]) min_x = std::min(min_x, q.X / 4096.0);
        EXPECT_NEAR(min_x, r.x + e, 1e-3) << c.what;
        EXPECT_EQ(p.label, "GText::bkg");
      } else {
        // Arrows never cross the text: nothing well inside the box.
        EXPECT_FALSE(any_point_inside(p.paths, r, 3)) << c.what;
      }
    }
  }
}

TEST_F(GTextRenderTest, ShortArrowsHaveNoPolygonButStillALine) {
  auto t = add_box(GPoint(0, 0));
  // Without a border or a background an arrow is the one thing that could add a polygon, so an
  // empty layer list speaks for the arrow alone.
  t->set_show_border(false);
  t->set_text("x");
  t->set_line_width(2);
  render(*t);
  // A tip at the start point: length 0.
  const GPoint start = t->get_point(2);
  t->set_point(1, start);
  render(*t);
  EXPECT_TRUE(fill_layers(*t).empty());
  // The point is still displayed at the tip although no polygon was made for the arrow.
  EXPECT_EQ(t->get_display_point(1), start);
  // Shown arrows count for the bounding box.
  t->set_point(1, GPoint(0, 1000));
  render(*t);
  EXPECT_EQ(fill_layers(*t), std::vector<int32_t>{1});
  EXPECT_GE(t->get_bounding_box().box.y + t->get_bounding_box().box.height, 1000);
}

TEST_F(GTextRenderTest, DisplayedPointsFollowTheLayoutAndModelPointsTheModel) {
  auto t = add_box(GPoint(100, 100));
  t->set_text("Turned");
  t->set_font_base_size(20);
  t->set_point(GText::kPointRotation, GPoint(300, 100));  // a quarter turn
  render(*t);
  const BoundingBox r = t->get_layout_rect();
  // The centre of the laid-out rectangle is the origin for displayed points, while the model
  // points below are measured from the model centre at 100.
  const GPoint l(r.x + r.width / 2, r.y + r.height / 2);
  EXPECT_NEAR(t->get_display_point(GText::kPointRightBorder).y, l.y + 150, 1e-3);
  // The rotation handle stands 50 beyond the box edge. After the quarter turn that direction is
  // +x, so its distance from the centre is half the height plus 50.
  EXPECT_NEAR(t->get_display_point(GText::kPointRotation).x, l.x + r.height / 2 + 50, 1e-3);
  EXPECT_NEAR(t->get_point(GText::kPointRotation).x, 100 + r.height / 2 + 50, 1e-3);
  // Dropping the polygons (a border toggle) falls back to model points.
  t->set_point(GText::kPointCenter, GPoint(0, 0));
  t->set_show_border(false);
  // The centre was moved without a render, and the old layout still lies around (100, 100).
  // Reading (0, 0) therefore shows that the old layout is no longer used.
  EXPECT_EQ(t->get_display_point(GText::kPointCenter), GPoint(0, 0));
  (void)kPi;
}

TEST_F(GTextRenderTest, DrawingSetsTheLayerColoursByTheirPassTests) {
  auto t = add_box(GPoint(0, 0));
  t->set_text("Drawn");
  t->set_font_base_size(20);
  t->set_line_width(2);
  t->set_fill_background(true);
  t->set_background_opacity(0x40);
  t->set_text_color(ElementColor::from_rgba(250, 250, 250, 255));
  t->set_point(1, GPoint(0, 500));
  render(*t);
  t->draw(*graphics, 0);
  const FakeClipperDrawData* d = draw_data(*t);
  ASSERT_NE(d, nullptr);
  // The list holds the drawn layers in order. No arrow is selected here, and layer 5 does not
  // appear in it.
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2, 3}));
  // The automatic background contrasts the light text: black at the opacity.
  // Words are 0xAARRGGBB.
  EXPECT_EQ(d->layer_colors.at(3), 0x40000000u);
}

TEST_F(GTextRenderTest, ANonFiniteWidthLaysOutWithWidthZero) {
  auto t = add_box(GPoint(0, 0));
  t->set_text("Words that would need a width");
  t->set_font_base_size(20);
  // Right alignment places a line by the width of the box, so an infinite width that got into the
  // layout would show in line.x.
  t->set_text_alignment(GText::align_right);
  t->set_point(GText::kPointRightBorder, GPoint(std::numeric_limits<double>::infinity(), 0));
  render(*t);
  for (const auto& line : t->get_text_layout().lines) {
    EXPECT_TRUE(std::isfinite(line.x));
    EXPECT_TRUE(std::isfinite(line.y));
  }
}

}  // namespace g_text_render_test

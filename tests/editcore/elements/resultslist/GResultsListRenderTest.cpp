// The results list's layout and picture: the box around the measured lines
// with its margin and mark column, the frame, its band and the background,
// each row's mark, the text lines, and the passes that leave parts out.

#include <gtest/gtest.h>

#include "base/core/SinglePrecision.h"
#include "editcore/elements/resultslist/GResultsListRenderData.h"
#include "editcore/elements/resultslist/ResultsListFixture.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/units/OutlineWidths.h"

namespace GResultsListRenderTest_ns {

// Measures text the way the list does, so that expected boxes come from the same font metrics and
// not from fixed numbers.
class ResultsListRender : public ResultsListFixture {
 public:
  // Size and outline have to match the list's own, since both can change the measured box. The
  // size is the list's final one, while the outline is worked out from base size and
  // magnification.
  TextStyle style(const GResultsList& l) const {
    TextStyle s;
    s.size = l.get_font_size();
    s.outline_width = outline_width_for_text(l.get_font_base_size(), l.get_font_magnification());
    s.outline_red = s.outline_green = s.outline_blue = s.outline_alpha = 1;
    return s;
  }
  BoundingBox measured(const GResultsList& l, const std::string& text) const {
    return fonts->getBoundingBox(nullptr, text.c_str(), style(l), nullptr);
  }
};

// An empty list keeps a size by measuring a sample text, so it can still be seen and tapped. The
// mark column is as wide as the sample is high and disappears with the symbols; the margin is half
// the base size, here 10 on each side.
TEST_F(ResultsListRender, AListWithoutRowsIsAsLargeAsTheSample) {
  for (bool symbols : {true, false}) {
    SCOPED_TRACE(symbols);
    auto list = add_list();
    list->set_font_base_size(20);
    list->set_show_symbols(symbols);
    const BoundingBox sample = measured(*list, "Dummy t");
    const double column = symbols ? sample.height : 0;
    const double margin = round_to_single(20 * 0.5);
    EXPECT_NEAR(list->get_box().width, sample.width + column + 2 * margin, 1e-4);
    EXPECT_NEAR(list->get_box().height, sample.height + 2 * margin, 1e-4);
    // The box is relative to the list's point and centred on it, so its left edge is minus half
    // the width.
    EXPECT_NEAR(list->get_box().x, -list->get_box().width / 2, 1e-9);
    render(*list, *graphics);
    // Emptied after rendering, so that only text from the draw call counts. The sample is measured
    // but must not be drawn.
    sans->renders.clear();
    list->draw(*graphics, 0);
    EXPECT_TRUE(sans->renders.empty());
  }
}

TEST_F(ResultsListRender, LinesStackAtTheirHeightsWithTheMarksInFront) {
  add_counter(named("Alpha"));
  add_counter(named("Beta"));
  // A second counter of the same name adds to the existing row, giving "Beta: 2" and two rows for
  // three counters.
  add_counter(named("Beta"));
  auto list = add_list(GPoint(600, 400));
  list->set_font_base_size(20);
  ASSERT_EQ(names(*list), (std::vector<std::string>{"Alpha: 1", "Beta: 2"}));
  const BoundingBox a = measured(*list, "Alpha: 1");
  const double h = list->get_line_height();
  EXPECT_NEAR(h, measured(*list, "Beta: 2").height, 1e-9);
  // The two line heights plus a margin of 10 above and below.
  EXPECT_NEAR(list->get_box().height, a.height + h + 20, 1e-4);
  render(*list, *graphics);
  const auto d = list->get_draw_data();
  ASSERT_NE(d, nullptr);
  const auto* frame = part(d.get(), 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->border_layer, 2);
  EXPECT_EQ(frame->label, "GResultsList");
  EXPECT_EQ(frame->width, list->get_outline_width());
  const auto* background = part(d.get(), 3);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->label, "GResultsList::bkg");
  // The background meets the band's inner edge.
  const BoundingBox box = list->get_box();
  const GPoint p = list->get_point(0);
  // The background starts this far inside the box's left edge. The sum is rounded to single
  // precision to match the stored geometry.
  const double b = round_to_single(1.5 + list->get_outline_width());
  // Paths hold whole numbers at 4096 to the unit, so one step is about 0.00024 and the tolerance
  // of 1e-3 leaves room for rounding.
  EXPECT_NEAR(background->paths[0][0].X / 4096.0, p.x + box.x + b, 1e-3);
  // Each row's mark: parts 5 + 3i, one line apart, left of the text.
  const auto* m0 = part(d.get(), 5);
  const auto* m1 = part(d.get(), 8);
  ASSERT_NE(m0, nullptr);
  ASSERT_NE(m1, nullptr);
  // The middle between the lowest and highest point of all paths, which gives a mark's height
  // without knowing its shape.
  const auto centre_y = [](const ClipperLib::Paths& paths) {
    double lo = 1e300, hi = -1e300;
    for (const auto& path : paths)
      for (const auto& q : path) {
        lo = std::min(lo, q.Y / 4096.0);
        hi = std::max(hi, q.Y / 4096.0);
      }
    return (lo + hi) / 2;
  };
  EXPECT_NEAR(centre_y(m1->paths) - centre_y(m0->paths), h, 1e-3);
  // A mark is centred a quarter of a line height above its row's text origin, so it sits beside
  // the letters and not on the origin itself.
  EXPECT_NEAR(centre_y(m0->paths), p.y + list->get_text_offset().y - 0.25 * h, 1e-2);
  // Text lines from the text origin, one measured height apart.
  sans->renders.clear();
  list->draw(*graphics, 0);
  ASSERT_EQ(sans->renders.size(), 2u);
  EXPECT_EQ(sans->renders[0].text, "Alpha: 1");
  EXPECT_NEAR(sans->renders[0].x, p.x + list->get_text_offset().x, 1e-9);
  EXPECT_NEAR(sans->renders[1].y - sans->renders[0].y, sans->getBoundingBox(graphics.get(), "Alpha: 1", sans->renders[0].style, nullptr).height, 1e-9);
}

// The numbers are part indices in the order drawn. The mark's inside, 7, comes before its stroke,
// 5, and border, 6, so the fill cannot cover them.
TEST_F(ResultsListRender, DrawOrderBackgroundsAndPasses) {
  add_counter(named("g"));
  auto list = add_list();
  list->set_color(ElementColor::from_index(2));
  render(*list, *graphics);
  auto* d = dynamic_cast<FakeClipperDrawData*>(list->get_draw_data().get());
  ASSERT_NE(d, nullptr);
  list->draw(*graphics, 0);
  // Frame, band, background, then the mark's inside, stroke and border.
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2, 3, 7, 5, 6}));
  // No background colour has been set yet, so the background takes its colour from the list's own.
  EXPECT_EQ(d->layer_colors.at(3), ElementColor::from_index(2).to_rgba(true, 0, false));
  // The first argument is the alpha: with 0 the background is skipped altogether, and part 3 drops
  // out of the order.
  list->set_background_color(ElementColor::from_argb(0, 10, 20, 30));
  d->drawn_layers.clear();
  list->draw(*graphics, 0);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2, 7, 5, 6}));
  // An export pass that shows only the glyphs: frame and text, no band or background.
  d->drawn_layers.clear();
  sans->renders.clear();
  list->set_show_symbols(false);
  list->draw(*graphics, 2);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1}));
  EXPECT_EQ(sans->renders.size(), 1u);
}

TEST_F(ResultsListRender, AGoneCounterKeepsItsLineButLosesItsMark) {
  auto a = add_counter(named("a"));
  add_counter(named("b"));
  auto list = add_list();
  // The rows as they were, with the first counter gone.
  {
    UndoOp quiet = core->get_undo_history().suppress();
    // Detached from the core, the list does not hear of the removal and keeps both rows, which is
    // the state to be tested.
    list->setEditCore(nullptr);
    core->remove_element(a);
    // The row holds its counter weakly. The test's pointer and the fixture's recorded events must
    // let go as well, or the counter would live on and the mark would still exist.
    a.reset();
    added.clear();
    removed.clear();
    changed.clear();
  }
  ASSERT_EQ(list->get_rows().size(), 2u);
  EXPECT_TRUE(list->get_rows()[0].symbol_element.expired());
  auto data = std::dynamic_pointer_cast<GResultsListRenderData>(list->create_render_data());
  ASSERT_EQ(data->marks.size(), 2u);
  EXPECT_FALSE(data->marks[0].exists);
  std::shared_ptr<GElementRenderData> base = data;
  list->renderGraphics(*graphics, base, false);
  // Part numbers follow the row, so the missing first mark leaves 5 empty and the second stays at
  // 5 + 3 = 8. Its height follows the marks that exist.
  EXPECT_EQ(part(data->draw_data.get(), 5), nullptr);
  const auto* second = part(data->draw_data.get(), 8);
  ASSERT_NE(second, nullptr);
  // The second mark takes the first line.
  double top = 1e300;
  for (const auto& q : second->paths[0]) top = std::min(top, q.Y / 4096.0);
  EXPECT_LT(top, data->position.y + data->text_offset.y);
}

// The snapshot must agree with the list at the moment it is made, and making it also clears the
// changed state. The stroke width is already multiplied out: 2 * 3 = 6.
TEST_F(ResultsListRender, TheSnapshotHoldsTheLayoutAndTheMarks) {
  auto c = add_counter(named("g"));
  c->set_shape(GCounter::kSquare);
  auto list = add_list();
  list->set_line_width(2);
  list->set_line_width_magnification(3);
  auto data = std::dynamic_pointer_cast<GResultsListRenderData>(list->create_render_data());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->box, list->get_box());
  EXPECT_EQ(data->text_offset, list->get_text_offset());
  EXPECT_EQ(data->line_height, list->get_line_height());
  EXPECT_EQ(data->stroke_width, 6.0f);
  ASSERT_EQ(data->marks.size(), 1u);
  EXPECT_EQ(data->marks[0].shape, GCounter::kSquare);
  EXPECT_FALSE(list->has_changed_since_render());
}

TEST_F(ResultsListRender, TapsInsideTheRenderedBoxActivate) {
  add_counter(named("g"));
  auto list = add_list(GPoint(300, 300));
  // Rendering comes first, because the tap area is taken from the rendered box.
  render(*list, *graphics);
  const BoundingBox box = list->get_box();
  const GPoint p = list->get_point(0);
  EXPECT_EQ(list->get_activate_interaction().boxes.size(), 1u);
  // One unit inside the left edge counts as a hit with distance 0; 20 units outside it the
  // distance is positive.
  EXPECT_EQ(list->get_activate_interaction().distance_to(GPoint(p.x + box.x + 1, p.y)), 0);
  EXPECT_GT(list->get_activate_interaction().distance_to(GPoint(p.x + box.x - 20, p.y)), 0);
}

}  // namespace GResultsListRenderTest_ns

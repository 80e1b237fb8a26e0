// The free-hand element: its points and click areas, the stroke selection,
// the style setters with and without a selection, Delete, move-rotate of
// the selected strokes, and the geometry an element without strokes reports.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "editcore/elements/freehand/FreehandFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_MoveRotate.h"
#include "editcore/style/StandardLinePatterns.h"

namespace gfreehand_test {

class Freehand : public FreehandFixture {
 public:
  // The interactions the element offers now.
  static std::vector<Interaction*> offered(GFreehand& f) {
    std::vector<InteractionEntry> entries;
    f.collect_interactions(entries);
    std::vector<Interaction*> out;
    for (auto& e : entries) out.push_back(e.get_interaction());
    return out;
  }
  std::shared_ptr<GFreehand> only_freehand() const {
    for (const auto& e : core->get_elements())
      if (auto f = std::dynamic_pointer_cast<GFreehand>(e)) return f;
    return nullptr;
  }
};

TEST_F(Freehand, AnElementWithoutStrokes) {
  GFreehand f;
  EXPECT_EQ(f.get_point(0), GPoint(0, 0));
  EXPECT_EQ(f.get_num_points(), 0);
  const OptionalBoundingBox box = f.get_bounding_box();
  EXPECT_FALSE(box.present);
  EXPECT_EQ(box.box.width, -1);
  EXPECT_EQ(box.box.height, -1);
  EXPECT_EQ(f.distance_to(GPoint(3, 4)), std::numeric_limits<double>::max());
  EXPECT_EQ(f.get_color(), ElementColor::from_index(0));
  EXPECT_EQ(f.get_line_width(), 4.0);
  EXPECT_EQ(f.get_outline_width(), 1.0);
  f.set_line_width(true, 7);
  EXPECT_EQ(f.get_line_width(), 7.0);
}

TEST_F(Freehand, PointsAreTheStrokesFlattenedPointsInOrder) {
  const BezierPath a = bent(GPoint(0, 0), GPoint(100, 0));
  const BezierPath b = path({GPoint(0, 100), GPoint(50, 100), GPoint(100, 150)});
  auto f = add_freehand({a, b});
  const auto pa = flatten_bezier_path(a, f->get_flatten_tolerance());
  const auto pb = flatten_bezier_path(b, f->get_flatten_tolerance());
  ASSERT_EQ(f->get_num_points(), static_cast<int>(pa.size() + pb.size()));
  struct {
    int index;
    GPoint expected;
  } cases[] = {{0, pa.front()},
               {static_cast<int>(pa.size()) - 1, pa.back()},
               {static_cast<int>(pa.size()), pb.front()},
               {f->get_num_points() - 1, pb.back()},
               {f->get_num_points(), GPoint(0, 0)},
               {f->get_num_points() + 5, GPoint(0, 0)},
               {-1, GPoint(0, 0)}};
  for (const auto& c : cases) EXPECT_EQ(f->get_point(c.index), c.expected) << c.index;

  // Each stroke's click pairs run between its own points, in element numbering.
  const auto strokes = f->get_strokes();
  const int32_t n = static_cast<int32_t>(pa.size());
  ASSERT_EQ(strokes[1].click_pairs.size(), pb.size() - 1);
  EXPECT_EQ(strokes[0].click_pairs.front(), std::make_pair(0, 1));
  EXPECT_EQ(strokes[0].click_pairs.back(), std::make_pair(n - 2, n - 1));
  EXPECT_EQ(strokes[1].click_pairs.front(), std::make_pair(n, n + 1));
  EXPECT_EQ(strokes[1].toggle_interaction->index_pairs, strokes[1].click_pairs);
  EXPECT_EQ(strokes[1].toggle_interaction->get_stroke_index(), 1);
  EXPECT_EQ(strokes[1].toggle_interaction->get_owner(), f.get());
}

TEST_F(Freehand, BoundingBoxAndDistance) {
  // The bulge of the bent stroke (40 below its ends) is not in the box.
  auto f = add_freehand({bent(GPoint(0, 0), GPoint(100, 0)), path({GPoint(150, -20), GPoint(200, 10)})});
  const OptionalBoundingBox box = f->get_bounding_box();
  ASSERT_TRUE(box.present);
  EXPECT_EQ(box.box, BoundingBox(0, -20, 200, 30));
  struct {
    GPoint p;
    double distance;
  } cases[] = {{GPoint(200, 10), 0}, {GPoint(200, 20), 10}, {GPoint(150, -30), 10}};
  for (const auto& c : cases) EXPECT_NEAR(f->distance_to(c.p), c.distance, 1e-9) << c.p.x << "," << c.p.y;
}

TEST_F(Freehand, StrokeSelection) {
  auto f = add_three();
  struct {
    const char* step;
    int toggle;  // -1 activate, -2 deactivate
    std::vector<bool> selected;
    uint32_t mode;
    bool has_selection;  // in selection mode only while a stroke is selected
  } rows[] = {
      {"activating selects every stroke", -1, {true, true, true}, 0, true},
      {"the first click leaves that stroke alone", 1, {false, true, false}, 1, true},
      {"a second click adds one", 2, {false, true, true}, 1, true},
      {"a click on a selected stroke removes it", 1, {false, false, true}, 1, true},
      {"removing the last one leaves nothing selected", 2, {false, false, false}, 1, false},
      {"deactivating deselects all", -2, {false, false, false}, 0, true},
      {"activating again leaves selection mode", -1, {true, true, true}, 0, true},
  };
  int changes = 0;
  for (const auto& r : rows) {
    if (r.toggle == -1) core->activateGElement(f->get_id());
    else if (r.toggle == -2) core->deactivateAllGElements(true);
    else {
      f->toggle_stroke_selection(r.toggle);
      ++changes;
    }
    EXPECT_EQ(selection(*f), r.selected) << r.step;
    EXPECT_EQ(f->get_selection_mode(), r.mode) << r.step;
    EXPECT_EQ(f->has_selection(), r.has_selection) << r.step;
    EXPECT_EQ(ui.selection_changes, changes) << r.step;
  }
  // The element's own flag off: no selection, whatever the strokes'.
  f->set_option_flag(false);
  EXPECT_FALSE(f->has_selection());
  f->toggle_stroke_selection(0);
  EXPECT_FALSE(f->has_selection());
}

TEST_F(Freehand, InteractionsOfferedByState) {
  auto f = add_three();
  std::vector<Interaction*> list = offered(*f);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_category(), 1u);
  core->activateGElement(f->get_id());
  EXPECT_TRUE(offered(*f).empty()) << "a render is pending";
  render_pass(*f, *graphics, true);
  EXPECT_TRUE(offered(*f).empty()) << "a quick pass is not the render";
  render_pass(*f, *graphics, false);
  list = offered(*f);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_NE(dynamic_cast<Interaction_MoveRotate*>(list[0]), nullptr);
  EXPECT_EQ(list[3]->get_debug_name(), "GFreehandToggleStrokeSelection");
  f->set_locks(GElement::kLockGeometry, true);
  EXPECT_EQ(offered(*f).size(), 3u);
  // The toggle's click runs the element's toggle.
  static_cast<Interaction_ClickOnSomething*>(offered(*f)[2])->on_click();
  EXPECT_EQ(selection(*f), (std::vector<bool>{false, false, true}));
}

TEST_F(Freehand, StyleSetters) {
  const LinePattern dashed = getStandardLinePattern(2);
  struct {
    const char* name;
    std::vector<int> toggles;  // after activating; none: the element stays inactive
    std::function<void(GFreehand&)> set;
    std::function<double(const GFreehand::Stroke&)> value;
    std::vector<double> strokes;
    double prototype;
  } cases[] = {
      {"width, nothing selected: every stroke", {}, [](GFreehand& f) { f.set_line_width(false, 9); },
       [](const GFreehand::Stroke& s) { return s.line_width; }, {9, 9, 9}, 9},
      {"width, one selected", {1}, [](GFreehand& f) { f.set_line_width(false, 9); },
       [](const GFreehand::Stroke& s) { return s.line_width; }, {4, 9, 4}, 9},
      {"width for all with a selection", {1}, [](GFreehand& f) { f.set_line_width(true, 9); },
       [](const GFreehand::Stroke& s) { return s.line_width; }, {9, 9, 9}, 9},
      {"negative width: its size", {}, [](GFreehand& f) { f.set_line_width(false, -6); },
       [](const GFreehand::Stroke& s) { return s.line_width; }, {6, 6, 6}, 6},
      {"outline, two selected", {0, 2}, [](GFreehand& f) { f.set_outline_width(false, 3); },
       [](const GFreehand::Stroke& s) { return s.outline_width; }, {3, 1, 3}, 3},
      {"the generic outline slot: every stroke", {0}, [](GFreehand& f) { static_cast<GElement&>(f).set_outline_width(2); },
       [](const GFreehand::Stroke& s) { return s.outline_width; }, {2, 2, 2}, 2},
      {"the generic width slot changes nothing", {}, [](GFreehand& f) { static_cast<GElement&>(f).set_line_width(8); },
       [](const GFreehand::Stroke& s) { return s.line_width; }, {4, 4, 4}, 4},
      {"pattern, one selected", {2}, [dashed](GFreehand& f) { f.set_line_pattern(dashed, false); },
       [dashed](const GFreehand::Stroke& s) { return s.line_pattern == dashed ? 1.0 : 0.0; }, {0, 0, 1}, 1},
      {"colour, nothing selected: the current style only", {},
       [](GFreehand& f) { f.set_color(ElementColor::from_index(3)); },
       [](const GFreehand::Stroke& s) { return s.color == ElementColor::from_index(3) ? 1.0 : 0.0; }, {0, 0, 0}, 1},
      {"colour, one selected", {0}, [](GFreehand& f) { f.set_color(ElementColor::from_index(3)); },
       [](const GFreehand::Stroke& s) { return s.color == ElementColor::from_index(3) ? 1.0 : 0.0; }, {1, 0, 0}, 1},
      {"colour of an active element: every stroke is selected", {-1},
       [](GFreehand& f) { f.set_color(ElementColor::from_index(3)); },
       [](const GFreehand::Stroke& s) { return s.color == ElementColor::from_index(3) ? 1.0 : 0.0; }, {1, 1, 1}, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    auto f = add_three();
    if (!c.toggles.empty()) core->activateGElement(f->get_id());
    for (int t : c.toggles)
      if (t >= 0) f->toggle_stroke_selection(t);
    const int before = steps();
    c.set(*f);
    std::vector<double> got;
    for (const auto& s : f->get_strokes()) got.push_back(c.value(s));
    EXPECT_EQ(got, c.strokes) << c.name;
    EXPECT_EQ(c.value(f->get_stroke_style_prototype()), c.prototype) << c.name;
    const bool generic_width = c.name == std::string("the generic width slot changes nothing");
    EXPECT_EQ(steps(), before + (generic_width ? 0 : 1)) << c.name;
  }
}

TEST_F(Freehand, UnchangedValuesMakeNoStep) {
  auto f = add_three();
  struct {
    const char* name;
    std::function<void()> set;
    int new_steps;
  } rows[] = {
      {"the width every stroke and the style have", [&] { f->set_line_width(true, 4); }, 0},
      {"stroke 0 and the style take a width", [&] {
         f->toggle_stroke_selection(0);
         f->set_line_width(false, 5);
       }, 1},
      {"another step between", [&] { f->set_outline_width(false, 2); }, 1},
      {"the width stroke 1 has and only the style lacks", [&] {
         f->toggle_stroke_selection(0);
         f->toggle_stroke_selection(1);
         f->set_line_width(false, 4);
       }, 1},
      {"the colour the style has, nothing selected", [&] {
         core->deactivateAllGElements(true);
         f->set_color(ElementColor::from_index(0));
       }, 0},
  };
  core->activateGElement(f->get_id());
  for (const auto& r : rows) {
    const int before = steps();
    r.set();
    EXPECT_EQ(steps(), before + r.new_steps) << r.name;
  }
}

TEST_F(Freehand, SharedValuesOfTheSelection) {
  auto f = add_three();
  core->activateGElement(f->get_id());
  f->toggle_stroke_selection(0);
  EXPECT_TRUE(f->selected_share_line_width());
  f->set_line_width(false, 9);
  f->toggle_stroke_selection(1);
  EXPECT_FALSE(f->selected_share_line_width());
  EXPECT_TRUE(f->selected_share_outline_width());
  EXPECT_TRUE(f->selected_share_line_pattern());
  LinePattern common;
  EXPECT_TRUE(f->get_common_line_pattern(common));
  f->toggle_stroke_selection(0);
  f->set_line_pattern(getStandardLinePattern(3), false);
  f->toggle_stroke_selection(0);
  EXPECT_FALSE(f->get_common_line_pattern(common));
  EXPECT_FALSE(f->selected_share_line_pattern());
  f->toggle_stroke_selection(0);
  f->toggle_stroke_selection(1);
  EXPECT_FALSE(f->get_common_line_pattern(common)) << "nothing selected";
}

TEST_F(Freehand, DeleteKey) {
  struct {
    const char* name;
    std::vector<int> toggles;    // after activating
    int strokes_left;            // -1: the element is gone
    bool step;
  } cases[] = {
      {"selection mode, nothing selected: nothing", {1, 1}, 3, false},
      {"one selected: that stroke", {1}, 2, true},
      {"two selected", {0, 2}, 1, true},
      {"every stroke selected in selection mode: the element", {0, 1, 2}, -1, true},
      {"active, not in selection mode: the element", {}, -1, true},
  };
  for (const auto& c : cases) {
    SetUp();
    auto f = add_three();
    core->activateGElement(f->get_id());
    for (int t : c.toggles) f->toggle_stroke_selection(t);
    const int before = steps();
    core->on_delete_key();
    const auto left = only_freehand();
    EXPECT_EQ(left ? left->get_num_strokes() : -1, c.strokes_left) << c.name;
    EXPECT_EQ(steps(), before + (c.step ? 1 : 0)) << c.name;
    if (c.strokes_left > 0 && c.step) {
      EXPECT_EQ(core->get_undo_history().get_snapshot(steps()).dump().find("freehand") != std::string::npos, true);
      core->undo();
      EXPECT_EQ(only_freehand()->get_num_strokes(), 3) << c.name;
    }
  }
}

TEST_F(Freehand, MoveRotateMovesTheSelectedStrokesOnly) {
  auto f = add_three();
  core->activateGElement(f->get_id());
  f->toggle_stroke_selection(1);
  render_pass(*f, *graphics, false);
  auto* gesture = dynamic_cast<Interaction_MoveRotate*>(offered(*f)[0]);
  ASSERT_NE(gesture, nullptr);
  const auto touch = [&](int32_t id, const GPoint& p) {
    Touch t;
    t.id = id;
    t.image_position = p;
    t.view_position = p;  // without graphics lengths count as display millimetres
    return t;
  };
  // Two fingers on the middle stroke spread to twice their distance about (53, 100).
  gesture->touchDown(touch(1, GPoint(40, 100)));
  gesture->touchMove(touch(1, GPoint(43, 100)));
  ASSERT_EQ(gesture->get_state(), InteractionState::Ready);
  core->register_interaction(gesture);
  gesture->activate();
  gesture->touchDown(touch(2, GPoint(63, 100)));
  gesture->touchMove(touch(1, GPoint(33, 100)));
  gesture->touchMove(touch(2, GPoint(73, 100)));
  gesture->touchUp(touch(2, GPoint(73, 100)));
  gesture->touchUp(touch(1, GPoint(33, 100)));
  core->unregister_interaction(gesture, false);

  const auto strokes = f->get_strokes();
  EXPECT_EQ(strokes[0].segments.front().p0, GPoint(0, 0));
  EXPECT_EQ(strokes[2].segments.front().p3, GPoint(100, 200));
  EXPECT_EQ(strokes[0].line_width, 4.0);
  EXPECT_NEAR(strokes[1].segments.front().p0.x, -53, 1e-9);
  EXPECT_NEAR(strokes[1].segments.front().p3.x, 147, 1e-9);
  EXPECT_NEAR(strokes[1].polyline.back().x, 147, 1e-9);
  EXPECT_NEAR(strokes[1].line_width, 8, 1e-9);
  EXPECT_NEAR(strokes[1].outline_width, 2, 1e-9);
  // The drawn polygons of the stroke followed without a new render.
  EXPECT_GT(drawn(*f)->transforms, 0);
  EXPECT_EQ(f->get_taken_counter(), f->get_change_counter());
  EXPECT_EQ(core->get_undo_history().get_snapshot(steps()).dump().find("-53") != std::string::npos, true);
}

TEST_F(Freehand, TransformMovesEveryStroke) {
  auto f = add_three();
  core->activateGElement(f->get_id());
  f->toggle_stroke_selection(1);
  f->apply_transform(AffineTransform::translation(5, 7));
  const auto strokes = f->get_strokes();
  EXPECT_EQ(strokes[0].segments.front().p0, GPoint(5, 7));
  EXPECT_EQ(strokes[2].polyline.front(), GPoint(5, 207));
}

TEST_F(Freehand, CopyingTheStrokes) {
  auto source = add_three();
  source->set_line_width(true, 6);
  core->activateGElement(source->get_id());
  auto copy = std::make_shared<GFreehand>();
  core->add_element(copy);
  copy->copy_settings_from(source, 1, {});
  const auto strokes = copy->get_strokes();
  ASSERT_EQ(strokes.size(), 3u);
  for (size_t i = 0; i < strokes.size(); ++i) {
    EXPECT_FALSE(strokes[i].selected);
    EXPECT_EQ(strokes[i].line_width, 6);
    EXPECT_EQ(strokes[i].toggle_interaction->get_owner(), copy.get());
    EXPECT_EQ(strokes[i].toggle_interaction->get_stroke_index(), static_cast<int>(i));
  }
  EXPECT_EQ(copy->get_num_points(), source->get_num_points());
  // The style bits copy the current style to every stroke, not the strokes.
  auto styled = add_freehand({path({GPoint(0, 0), GPoint(10, 0)})});
  source->set_line_pattern(getStandardLinePattern(2), true);
  styled->copy_settings_from(source, 0xe, {});
  EXPECT_EQ(styled->get_num_strokes(), 1);
  EXPECT_EQ(styled->get_strokes()[0].line_width, 6);
  EXPECT_EQ(styled->get_strokes()[0].line_pattern, getStandardLinePattern(2));
}

}  // namespace gfreehand_test

// The text box element: defaults, derived values, setters as merged undo
// steps, points and their moves, arrows, copying settings and attachments.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "editcore/document/AnnotationBundle.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "base/files/FileIO.h"
#include "editcore/editor/VNError_EditCore_CannotLoadAuxiliary_Data.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "support/FsScratch.h"

namespace g_text_test {

using GTextTest = TextBoxFixture;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(GTextTest, ANewBoxHasTheDefaults) {
  GText t;
  EXPECT_EQ(t.get_kind_code(), 3);
  EXPECT_EQ(t.get_category(), 0);
  EXPECT_FALSE(t.can_attach_to_reference());
  EXPECT_EQ(t.get_class_name(), "textbox");
  // The borders are signed distances from the centre along the box's own axis, so -150 and 150
  // make a box 300 wide.
  EXPECT_EQ(t.get_left_border(), -150.0f);
  EXPECT_EQ(t.get_right_border(), 150.0f);
  EXPECT_EQ(t.get_angle(), 0.0f);
  EXPECT_EQ(t.get_center(), GPoint(0, 0));
  EXPECT_EQ(t.get_border_margin_mode(), GText::margin_relative);
  // This is 0.66f widened to double. The comparison is exact, so the plain double 0.66 would fail
  // it.
  EXPECT_EQ(t.get_border_size_relative(), 0.6600000262260437);
  EXPECT_EQ(t.get_border_size_absolute(), 12.0);
  EXPECT_EQ(t.get_line_width(), 0.0);
  EXPECT_EQ(t.get_line_width_magnification(), 1.0);
  EXPECT_EQ(t.get_outline_width(), 0.0);
  EXPECT_EQ(t.get_text_outline_width(), 1.0);
  EXPECT_EQ(t.get_font_base_size(), 0.0);
  EXPECT_EQ(t.get_font_magnification(), 1.0);
  EXPECT_EQ(t.get_background_opacity(), 255);
  EXPECT_EQ(t.get_text_alignment(), GText::align_center);
  EXPECT_TRUE(t.get_show_border());
  EXPECT_TRUE(t.get_show_arrows());
  EXPECT_FALSE(t.get_fill_background());
  EXPECT_EQ(t.get_color(), ElementColor::from_index(0));
  EXPECT_EQ(t.get_text_color(), ElementColor::from_index(0));
  EXPECT_TRUE(t.get_automatic_text_color());
  EXPECT_TRUE(t.get_automatic_background_color());
  EXPECT_EQ(t.get_num_arrows(), 0u);
  // Three points belong to the box itself and each arrow adds two, its tip and its start. Two
  // arrows therefore make 3 + 2 * 2 = 7.
  EXPECT_EQ(t.get_num_points(), 3);
  EXPECT_TRUE(t.get_auxiliary_files().empty());
  // A box that was never laid out has a rectangle of 1 by 1 rather than 0 by 0, so start offsets
  // can be divided by its half height before the first render.
  EXPECT_EQ(t.get_layout_rect().width, 1.0);
  EXPECT_EQ(t.get_layout_rect().height, 1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<GText>(t.new_instance()));
}

TEST_F(GTextTest, BorderSizeAndOutlineWidthFollowTheirInputs) {
  struct Case {
    const char* what;
    int32_t mode;
    double font, magnification, expected;
  };
  // The magnification scales the font before the factor is applied: 20 * 1.5 = 30, and 0.66 of
  // that is 19.8. The absolute size of 12 ignores the font, and a mode value that is neither 0 nor
  // 1 falls back to it.
  const Case cases[] = {
      {"relative: factor of the font size", 1, 20, 1.5, static_cast<double>(0.66f) * 30},
      {"relative with font 10", 1, 10, 1, 6.600000262260437},
      {"absolute", 0, 20, 1.5, 12},
      {"any other mode", 2, 20, 1.5, 12},
  };
  for (const Case& c : cases) {
    GText t;
    t.set_border_margin_mode(c.mode);
    t.set_font_base_size(c.font);
    t.set_font_magnification(c.magnification);
    EXPECT_NEAR(t.get_border_size(), c.expected, 1e-12) << c.what;
  }
  struct Width {
    double line, magnification, expected;
  };
  // The outline width depends on the product of line width and magnification: 2 x 1 and 1 x 2 both
  // give 0.6, and 4 x 1 gives 1.0. The expected values are widened from float because the
  // comparison is exact.
  for (const Width& w : {Width{4, 1, 1.0}, Width{2, 1, static_cast<double>(0.6f)}, Width{1, 2, static_cast<double>(0.6f)}}) {
    GText t;
    t.set_line_width(w.line);
    t.set_line_width_magnification(w.magnification);
    EXPECT_EQ(t.get_outline_width(), w.expected) << w.line << " x " << w.magnification;
    // The outline width is derived from the line width, so the 0.1 set here must leave no trace in
    // what the getter returns.
    t.set_outline_width(0.1);
    EXPECT_EQ(t.get_outline_width(), w.expected);
  }
}

// Each setter: one step for a change that an undo takes back, none for the same value.
TEST_F(GTextTest, EverySetterIsOneMergedStepThatUndoTakesBack) {
  // The value is read as a string so that colours, flags and numbers fit one table. Some readers
  // join two values, such as line width and outline width, to cover what the setter changes along
  // with its own property.
  struct Case {
    const char* name;
    std::function<void(GText&)> set;
    std::function<std::string(const GText&)> read;
  };
  const ElementColor red = ElementColor::from_rgba(200, 10, 10, 255);
  const Case cases[] = {
      {"color", [&](GText& t) { t.set_color(red); }, [](const GText& t) { return t.get_color().to_string(); }},
      {"text-color", [&](GText& t) { t.set_text_color(red); },
       [](const GText& t) { return t.get_text_color().to_string() + std::to_string(t.get_automatic_text_color()); }},
      {"background-color", [&](GText& t) { t.set_background_color(red); },
       [](const GText& t) { return t.get_background_color().to_string(); }},
      {"background-opacity", [](GText& t) { t.set_background_opacity(128); },
       [](const GText& t) { return std::to_string(t.get_background_opacity()); }},
      {"fill-background", [](GText& t) { t.set_fill_background(true); },
       [](const GText& t) { return std::to_string(t.get_fill_background()); }},
      {"border", [](GText& t) { t.set_show_border(false); },
       [](const GText& t) { return std::to_string(t.get_show_border()); }},
      {"arrows", [](GText& t) { t.set_show_arrows(false); },
       [](const GText& t) { return std::to_string(t.get_show_arrows()); }},
      {"line-width", [](GText& t) { t.set_line_width(3); },
       [](const GText& t) { return std::to_string(t.get_line_width()) + std::to_string(t.get_outline_width()); }},
      {"line-width-magnification", [](GText& t) { t.set_line_width_magnification(2); },
       [](const GText& t) { return std::to_string(t.get_line_width_magnification()); }},
      {"text-outline-width", [](GText& t) { t.set_text_outline_width(2); },
       [](const GText& t) { return std::to_string(t.get_text_outline_width()); }},
      {"font-size", [](GText& t) { t.set_font_base_size(24); },
       [](const GText& t) { return std::to_string(t.get_font_base_size()); }},
      {"font-magnification", [](GText& t) { t.set_font_magnification(1.5); },
       [](const GText& t) { return std::to_string(t.get_font_magnification()); }},
      {"text-alignment", [](GText& t) { t.set_text_alignment(GText::align_right); },
       [](const GText& t) { return std::to_string(t.get_text_alignment()); }},
      {"border-margin-mode", [](GText& t) { t.set_border_margin_mode(0); },
       [](const GText& t) { return std::to_string(t.get_border_margin_mode()); }},
      {"text", [](GText& t) { t.set_text("Hello"); }, [](const GText& t) { return t.get_text(); }},
      {"rotate-image", [](GText& t) { t.rotate_image(90); },
       [](const GText& t) { return std::to_string(t.get_image_rotation()); }},
      {"set-audio", [](GText& t) { (void)t.set_audio("audio-a.m4a", 1200); },
       [](const GText& t) { return t.get_recording_filename(); }},
  };
  for (const Case& c : cases) {
    // SetUp runs again for each case, so that no case builds on the document and the undo history
    // of the one before.
    SetUp();
    auto t = add_box();
    // Counted after the box was added, so that the step for adding it is left out.
    const int before = steps();
    const std::string old = c.read(*t);
    c.set(*t);
    const std::string changed = c.read(*t);
    // Guards the table itself: a case whose new value equals the default would make no step and
    // prove nothing.
    EXPECT_NE(changed, old) << c.name;
    EXPECT_EQ(steps(), before + 1) << c.name;
    // The second call passes the same arguments. For rotate-image that is a further turn, from 90
    // to 180, and the count holds because the change merges into the step before. A single undo
    // must then take back both turns.
    c.set(*t);
    EXPECT_EQ(steps(), before + 1) << c.name << ": the same value again";
    core->undo();
    // The box is looked up by its id after the undo, so the value is read from the element the
    // document holds now and not through the earlier pointer t.
    EXPECT_EQ(c.read(*std::dynamic_pointer_cast<GText>(core->get_element_by_id(t->get_id()))), old) << c.name;
  }
}

TEST_F(GTextTest, ConsecutiveChangesOfOnePropertyMergeAndAnotherStartsANewStep) {
  auto t = add_box();
  auto u = add_box();
  const int before = steps();
  t->set_background_opacity(10);
  t->set_background_opacity(20);
  t->set_background_opacity(30);
  // Three changes of the same property on the same box make one step, so one undo would go back to
  // the opacity before the first of them.
  EXPECT_EQ(steps(), before + 1);
  t->set_line_width(2);
  EXPECT_EQ(steps(), before + 2);
  // The property is the same as in the step before, but the box is another one. Merging needs both
  // the element and the property to match.
  u->set_line_width(2);
  EXPECT_EQ(steps(), before + 3);
}

TEST_F(GTextTest, AutomaticColoursSwitchAsTheyAreSet) {
  GText t;
  // The text colour follows the main colour while automatic.
  t.set_color(ElementColor::from_index(3));
  EXPECT_EQ(t.get_text_color(), ElementColor::from_index(3));
  // The same colour explicitly ends the automatic mode.
  t.set_text_color(ElementColor::from_index(3));
  EXPECT_FALSE(t.get_automatic_text_color());
  // The text colour is explicit by now, so the main colour can move on to index 4 without taking
  // the text along.
  t.set_color(ElementColor::from_index(4));
  EXPECT_EQ(t.get_text_color(), ElementColor::from_index(3));
  // Going back to automatic picks up the main colour as it is now, index 4, and not the 3 it had
  // when the mode ended.
  t.set_automatic_text_color();
  EXPECT_EQ(t.get_text_color(), ElementColor::from_index(4));
  // The automatic background contrasts a light text with black, a dark one with grey.
  t.set_text_color(ElementColor::from_rgba(250, 250, 250, 255));
  EXPECT_EQ(t.get_background_color(), ElementColor::from_rgba(0, 0, 0, 255));
  t.set_text_color(ElementColor::from_rgba(20, 20, 20, 255));
  EXPECT_EQ(t.get_background_color(), ElementColor::from_rgba(224, 224, 224, 255));
  // The stored explicit colour while automatic is still a change.
  auto box = add_box();
  const int before = steps();
  box->set_background_color(ElementColor::from_index(0));
  EXPECT_FALSE(box->get_automatic_background_color());
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(GTextTest, PointsMoveTheBoxAsTheHandlesSay) {
  struct Case {
    const char* what;
    float angle;  // set through the rotation handle first when not 0
    int index;
    GPoint to;
    GPoint center;
    float left, right, angle_after;
  };
  // Dragging one border keeps the other in place and moves the centre to the middle. With the
  // right border at 250 and the left at -150 the box is 400 wide, so the centre goes to 50 and the
  // borders become -200 and 200. Pulling the left border in to -50 leaves 200, again centred on
  // 50. The handle stands straight above the centre at angle 0, and a position 29 away from the
  // centre is ignored.
  const Case cases[] = {
      {"centre", 0, GText::kPointCenter, GPoint(10, 20), GPoint(10, 20), -150, 150, 0},
      {"right border out: the left one stays", 0, GText::kPointRightBorder, GPoint(250, 0), GPoint(50, 0), -200,
       200, 0},
      {"left border in", 0, GText::kPointLeftBorder, GPoint(-50, 0), GPoint(50, 0), -100, 100, 0},
      {"handle straight below the centre", 0, GText::kPointRotation, GPoint(0, 100), GPoint(0, 0), -150, 150,
       static_cast<float>(-kPi)},
      {"handle within 30 of the centre", 0, GText::kPointRotation, GPoint(0, 29), GPoint(0, 0), -150, 150, 0},
      {"handle to the right", 0, GText::kPointRotation, GPoint(200, 0), GPoint(0, 0), -150, 150,
       static_cast<float>(kPi / 2)},
  };
  for (const Case& c : cases) {
    // A fresh box for each case: centre (0, 0), borders at -150 and 150, angle 0. It belongs to no
    // document, so the point logic is tested without undo steps.
    GText t;
    t.set_point(c.index, c.to);
    EXPECT_EQ(t.get_center(), c.center) << c.what;
    EXPECT_FLOAT_EQ(t.get_left_border(), c.left) << c.what;
    EXPECT_FLOAT_EQ(t.get_right_border(), c.right) << c.what;
    // The sign matters for the handle straight below the centre: the expected angle is -pi, and
    // +pi would fail although it is the same direction.
    EXPECT_NEAR(t.get_angle(), c.angle_after, 1e-6) << c.what;
  }
}

TEST_F(GTextTest, ATurnedBoxDragsItsBorderAlongItsOwnAxis) {
  GText t;
  t.set_point(GText::kPointRotation, GPoint(200, 0));  // angle pi/2: the box axis points down
  ASSERT_NEAR(t.get_angle(), kPi / 2, 1e-6);
  EXPECT_NEAR(t.get_point(GText::kPointRightBorder).y, 150, 1e-4);
  // The right border moves from y 150 to y 250 while the left one stays at -150. The width becomes
  // 400, so the borders are 200 from the centre, and the centre lies at y 50.
  t.set_point(GText::kPointRightBorder, GPoint(0, 250));
  EXPECT_FLOAT_EQ(t.get_right_border(), 200);
  EXPECT_NEAR(t.get_center().y, 50, 1e-4);
  // The box axis is vertical here, so a drag along it must not shift the centre sideways.
  EXPECT_NEAR(t.get_center().x, 0, 1e-4);
  EXPECT_NEAR(t.get_point(GText::kPointLeftBorder).y, -150, 1e-3);
}

TEST_F(GTextTest, ArrowPointsGrowTheListAndStartOffsetsAreClampedToTheBox) {
  GText t;
  t.set_point(3, GPoint(40, 50));  // arrow 1: arrow 0 is made as well
  ASSERT_EQ(t.get_num_arrows(), 2u);
  // The arrow made to fill the gap has its tip at (0, 0) until it is given a place of its own.
  EXPECT_EQ(t.get_arrow(0).end_point, GPoint(0, 0));
  EXPECT_EQ(t.get_arrow(1).end_point, GPoint(40, 50));
  EXPECT_EQ(t.get_num_points(), 7);
  struct Case {
    GPoint to;
    double rx, ry;
  };
  // Layout rect of a new box: 1 high, so its half height is 0.5.
  for (const Case& c : {Case{GPoint(75, 0.25), 0.5, 0.5}, Case{GPoint(900, -900), 1, -1}, Case{GPoint(-900, 0), -1, 0}}) {
    // Index 4 is the start of arrow 1: arrow i has its tip at 2i + 1 and its start at 2i + 2.
    // Offsets are fractions of half the box, so (75, 0.25) gives 75 / 150 and 0.25 / 0.5, both
    // 0.5. Points beyond the box are held at -1 or 1 on each axis.
    t.set_point(4, c.to);
    EXPECT_DOUBLE_EQ(t.get_arrow(1).start_offset.x, c.rx);
    EXPECT_DOUBLE_EQ(t.get_arrow(1).start_offset.y, c.ry);
  }
  // Past the list: (0, 0), as model and as displayed point.
  EXPECT_EQ(t.get_point(11), GPoint(0, 0));
  EXPECT_EQ(t.get_display_point(11), GPoint(0, 0));
  // An arrow index past the end gives an empty arrow instead of reading outside the list, and the
  // deletion test further down relies on that.
  EXPECT_EQ(t.get_arrow(9).end_point, GPoint(0, 0));
}

TEST_F(GTextTest, NewArrowsLieOnAWideningSpiralApartFromEachOther) {
  auto t = add_box(GPoint(0, 0));
  t->set_text("A box");
  // The distance of the first candidate comes from the laid-out height, so the box is rendered
  // first. Without that the rectangle would still be 1 high.
  render(*t);
  const BoundingBox r = t->get_layout_rect();
  const int first = t->add_arrow();
  // The result is the point index of the new tip, not the number of the arrow: 1 for arrow 0, then
  // 3, 5 and so on, which is the 2 * i + 1 expected in the loop below.
  EXPECT_EQ(first, 1);
  // The first candidate: 1.5 box heights below the centre.
  EXPECT_NEAR(t->get_arrow(0).end_point.x, 0, 1e-9);
  EXPECT_NEAR(t->get_arrow(0).end_point.y, 1.5 * r.height, 1e-9);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(t->add_arrow(), 2 * i + 1);
  for (size_t i = 0; i < 12; ++i)
    for (size_t j = i + 1; j < 12; ++j)
      EXPECT_GE(point_distance(t->get_arrow(i).end_point, t->get_arrow(j).end_point), 30.0) << i << " " << j;
}

// A box of size 0 puts every candidate on its centre: the search must end.
// A detail image without a size takes no room, so an empty box of width 0
// lays out to nothing.
TEST_F(GTextTest, AnArrowSearchOnABoxOfSizeZeroEnds) {
  nlohmann::json j = {{"center", {{"x", 5.0}, {"y", 7.0}}}, {"width", 0.0}, {"detail-image", {{"image-filename", "detail-1.png"}}}};
  std::vector<std::string> problems;
  auto t = read_json(j, 11, 1, &problems);
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
  core->add_element(t);
  render(*t);
  // These two checks secure the premise. With any size left the candidates would spread out, and
  // the test would no longer reach the case it is about.
  ASSERT_EQ(t->get_layout_rect().width, 0);
  ASSERT_EQ(t->get_layout_rect().height, 0);
  t->add_arrow();
  t->add_arrow();
  EXPECT_EQ(t->get_num_arrows(), 2u);
  EXPECT_EQ(t->get_arrow(0).end_point, GPoint(5, 7));
  // The second arrow lands on the first. The distance of 30 that the arrows otherwise keep cannot
  // be reached here, so the search has to give up and accept the centre.
  EXPECT_EQ(t->get_arrow(1).end_point, GPoint(5, 7));
}

TEST_F(GTextTest, DeletingArrowsKeepsTheSelectionWhereThePartSays) {
  struct Case {
    const char* what;
    int arrows, selected;
    size_t left;
    int selected_after;
    GPoint in_place;  // tip of the arrow at the selected place afterwards (index 0 when none)
  };
  const Case cases[] = {
      {"middle of three: the last moves in", 3, 1, 2, 1, GPoint(300, 0)},
      {"the last of three: the one before", 3, 2, 2, 1, GPoint(200, 0)},
      {"the only one", 1, 0, 0, -1, GPoint(0, 0)},
      {"none selected: the last goes", 3, -1, 2, -1, GPoint(100, 0)},
  };
  for (const Case& c : cases) {
    GText t;
    // The tips stand at x 100, 200 and 300, so the tip found after the deletion tells which arrow
    // now has that place.
    for (int i = 0; i < c.arrows; ++i) t.set_point(2 * i + 1, GPoint(100.0 * (i + 1), 0));
    if (c.selected >= 0) t.set_selected_arrow(c.selected);
    // With arrow 1 of three selected, the tip at 200 goes and the one at 300 takes index 1, so the
    // selection stays at 1. With arrow 2 selected index 2 is gone, and the selection steps back to
    // 1. Without a selection the last arrow is deleted and the selection stays at -1.
    t.delete_arrow();
    EXPECT_EQ(t.get_num_arrows(), c.left) << c.what;
    EXPECT_EQ(t.get_selected_arrow(), c.selected_after) << c.what;
    // A selection of -1 is raised to 0 before the cast, as it would otherwise become a huge index.
    // After the only arrow is deleted, index 0 is past the end and reads as (0, 0).
    EXPECT_EQ(t.get_arrow(static_cast<size_t>(std::max(c.selected_after, 0))).end_point, c.in_place) << c.what;
  }
  GText empty;
  // Deleting from a box without arrows must change nothing.
  empty.delete_arrow();
  EXPECT_EQ(empty.get_num_arrows(), 0u);
}

TEST_F(GTextTest, AddingAndDeletingArrowsAreStepsOfTheirOwn) {
  auto t = add_box();
  const int before = steps();
  t->add_arrow();
  t->add_arrow();
  // Unlike repeated changes of one property, two additions in a row do not merge, so each arrow
  // can be undone by itself.
  EXPECT_EQ(steps(), before + 2);
  t->delete_arrow();
  EXPECT_EQ(steps(), before + 3);
  core->undo();
  EXPECT_EQ(std::dynamic_pointer_cast<GText>(core->get_element_by_id(t->get_id()))->get_num_arrows(), 2u);
}

TEST_F(GTextTest, SelectionTogglesAndWithdrawsTheBorderHandles) {
  auto t = add_box();
  t->set_point(1, GPoint(0, 0));
  t->set_point(3, GPoint(900, 0));
  t->set_active(true);
  // Collects the interactions anew on each call, because what is offered depends on the
  // activation, the selection and the locks at that moment. The entries are local, but the
  // pointers taken from them are compared by address with the interactions the box itself returns.
  auto offered = [&] {
    std::vector<InteractionEntry> entries;
    t->collect_interactions(entries);
    std::vector<Interaction*> out;
    for (auto& e : entries) out.push_back(e.get_interaction());
    return out;
  };
  auto has = [](const std::vector<Interaction*>& v, Interaction* i) { return std::find(v.begin(), v.end(), i) != v.end(); };
  EXPECT_TRUE(has(offered(), &t->get_border_drag(0)));
  EXPECT_TRUE(has(offered(), &t->get_border_drag(1)));
  // Without a selected arrow there is no start handle, so callers must expect null. Once an arrow
  // is selected the handle carries the point index of its start, 4 for arrow 1 and 2 for arrow 0.
  EXPECT_EQ(t->get_start_drag(), nullptr);
  t->set_selected_arrow(1);
  EXPECT_EQ(t->get_selected_arrow(), 1);
  ASSERT_NE(t->get_start_drag(), nullptr);
  EXPECT_EQ(t->get_start_drag()->get_point_index(), 4);
  EXPECT_FALSE(has(offered(), &t->get_border_drag(0)));
  EXPECT_TRUE(has(offered(), t->get_start_drag()));
  t->set_selected_arrow(0);
  EXPECT_EQ(t->get_selected_arrow(), 0);
  EXPECT_EQ(t->get_start_drag()->get_point_index(), 2);
  // Selecting the arrow that is already selected clears the selection, so this setter is a toggle
  // and repeating a call does not leave the state as it was.
  t->set_selected_arrow(0);
  EXPECT_EQ(t->get_selected_arrow(), -1);
  // Deactivating drops the selection.
  t->set_selected_arrow(1);
  t->set_active(false);
  EXPECT_EQ(t->get_selected_arrow(), -1);
  // The text opener is offered only without a selection, and opens the entry.
  t->set_active(true);
  EXPECT_TRUE(has(offered(), &t->get_text_opener()));
  t->set_selected_arrow(0);
  EXPECT_FALSE(has(offered(), &t->get_text_opener()));
  // A tap along an arrow toggles its selection.
  ASSERT_NE(t->get_arrow_toggle(1), nullptr);
  EXPECT_TRUE(has(offered(), t->get_arrow_toggle(1)));
  EXPECT_EQ(t->get_arrow_toggle(1)->get_debug_name(), "ToggleGTextArrowSelection");
  // Arrow 0 is still selected here. The tap on arrow 1 moves the selection straight to it, and the
  // second tap clears it.
  t->get_arrow_toggle(1)->on_click();
  EXPECT_EQ(t->get_selected_arrow(), 1);
  t->get_arrow_toggle(1)->on_click();
  EXPECT_EQ(t->get_selected_arrow(), -1);
  // Emptied first so that the list afterwards holds just what this click opened.
  ui.text_entries.clear();
  t->get_text_opener().on_click();
  EXPECT_EQ(ui.text_entries, std::vector<int32_t>{t->get_id()});
  t->set_active(false);
  t->get_text_opener().on_click();
  EXPECT_EQ(ui.text_entries.size(), 1u) << "an inactive box opens no entry";
  t->set_active(true);
  t->set_locks(GElement::kLockValue, true);
  // No arrow is selected at this point, so it is the value lock that withdraws the text opener.
  // The lock is released again before the geometry lock is tried, which keeps the two effects
  // apart.
  EXPECT_FALSE(has(offered(), &t->get_text_opener()));
  t->set_locks(GElement::kLockValue, false);
  // A geometry lock offers no handles.
  t->set_locks(GElement::kLockGeometry, true);
  const auto locked = offered();
  EXPECT_FALSE(has(locked, &t->get_move_drag()));
  EXPECT_FALSE(has(locked, &t->get_rotation_drag()));
  EXPECT_FALSE(has(locked, &t->get_border_drag(1)));
}

TEST_F(GTextTest, ActivationCoversTheBoxAndItsArrows) {
  auto t = add_box(GPoint(0, 0));
  t->set_text("Activation");
  t->set_point(1, GPoint(0, 300));
  render(*t);
  const BoundingBox r = t->get_layout_rect();
  struct Case {
    GPoint at;
    bool arrows_shown;
    double distance;
  };
  // The arrow runs straight down from the box to (0, 300), so the point (10, 250) is 10 beside it.
  // With the arrows hidden that same point gives the largest double, not the distance to the box:
  // outside the box nothing else is there to hit.
  const Case cases[] = {
      {GPoint(0, 0), true, 0},
      {GPoint(r.width / 2 - 1, 0), true, 0},
      {GPoint(10, 250), true, 10},
      {GPoint(10, 250), false, std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    t->set_show_arrows(c.arrows_shown);
    const ActivationDistance d = t->get_activation_distance(2, c.at);
    // The priority passed in comes back unchanged with the distance.
    EXPECT_EQ(d.priority, 2);
    EXPECT_NEAR(d.distance, c.distance, 1e-9) << c.at.x << "," << c.at.y;
  }
}

TEST_F(GTextTest, ScriptReferencesAreEvaluatedOnceThroughTheInstalledEvaluator) {
  struct Case {
    const char* what;
    bool bundle, evaluator;
    std::string text, stored;
  };
  const Case cases[] = {
      {"a reference with bundle and evaluator", true, true, "Title: {image.title}", "Title: [image.title]"},
      {"no braces", true, true, "plain", "plain"},
      {"empty", true, true, "", ""},
      {"no bundle: as it stands", false, true, "{now}", "{now}"},
      {"no evaluator: as it stands", true, false, "{now}", "{now}"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.bundle) core->set_data_bundle(std::make_shared<FakeAnnotationBundle>(Path("/tmp/none")));
    int calls = 0;
    if (c.evaluator)
      AnnotationBundle::install_evaluator([&](const std::shared_ptr<AnnotationBundle>&, const std::string& text) {
        ++calls;
        // The test evaluator turns the first pair of braces into brackets, so an evaluated text
        // can be told from one stored as it stands. Text without a pair comes back unchanged.
        std::string out = text;
        const auto open = out.find('{'), close = out.find('}');
        if (open != std::string::npos && close != std::string::npos) {
          out[open] = '[';
          out[close] = ']';
        }
        return out;
      });
    auto t = add_box();
    t->set_text(c.text);
    // The evaluation takes place when the text is set, and its result is what is stored. The
    // reference itself can no longer be read from the box.
    EXPECT_EQ(t->get_text(), c.stored) << c.what;
    // The evaluator is shared by all bundles and holds a reference to the local counter. It has to
    // be removed before this pass of the loop ends, or a later set_text could call it with a
    // dangling reference.
    AnnotationBundle::install_evaluator(nullptr);
  }
  // Without a document the text is stored as it stands.
  GText alone;
  alone.set_text("{now}");
  EXPECT_EQ(alone.get_text(), "{now}");
}

TEST_F(GTextTest, SettingsAreCopiedByTheirFlagBits) {
  // The source differs from a new box in every property compared below, so a value found in a
  // target must have been copied.
  auto source = add_box(GPoint(10, 20));
  source->set_point(GText::kPointRightBorder, GPoint(110, 20));
  source->set_point(1, GPoint(50, 300));
  source->set_arrow_start_relative(2, 0.5, -1);
  source->set_text("source");
  (void)source->set_audio("audio-x.m4a", 900);
  source->set_color(ElementColor::from_index(2));
  source->set_fill_background(true);
  source->set_background_opacity(77);
  source->set_font_base_size(30);
  source->set_text_alignment(GText::align_block);
  source->set_border_margin_mode(0);
  {
    auto t = add_box();
    // Bit 0x1 brings the geometry: centre, borders and arrows with their start offsets. Text and
    // background stay as in a new box.
    t->copy_settings_from(source, 0x1, {});
    EXPECT_EQ(t->get_center(), source->get_center());
    EXPECT_EQ(t->get_right_border(), source->get_right_border());
    ASSERT_EQ(t->get_num_arrows(), 1u);
    EXPECT_EQ(t->get_arrow(0).end_point, GPoint(50, 300));
    EXPECT_EQ(t->get_arrow(0).start_offset.x, 0.5);
    EXPECT_EQ(t->get_text(), "");
    EXPECT_FALSE(t->get_fill_background());
  }
  {
    auto t = add_box();
    // Bit 0x2 brings the look, including font size, alignment and margin mode, but no arrows, text
    // or recording.
    t->copy_settings_from(source, 0x2, {});
    EXPECT_EQ(t->get_color(), ElementColor::from_index(2));
    EXPECT_TRUE(t->get_fill_background());
    EXPECT_EQ(t->get_background_opacity(), 77);
    EXPECT_EQ(t->get_font_base_size(), 30);
    EXPECT_EQ(t->get_text_alignment(), GText::align_block);
    EXPECT_EQ(t->get_border_margin_mode(), 0);
    EXPECT_EQ(t->get_num_arrows(), 0u);
    EXPECT_EQ(t->get_text(), "");
    EXPECT_EQ(t->get_recording_filename(), "");
  }
  {
    auto t = add_box();
    // Bit 0x2000 brings the recording with its duration and leaves the text alone.
    t->copy_settings_from(source, 0x2000, {});
    EXPECT_EQ(t->get_recording_filename(), "audio-x.m4a");
    EXPECT_EQ(t->get_recording_duration_msecs(), 900);
    EXPECT_EQ(t->get_text(), "");
  }
  {
    auto t = add_box();
    // Bit 0x4000 brings the text and the recording together, so it covers what 0x2000 copies as
    // well.
    t->copy_settings_from(source, 0x4000, {});
    EXPECT_EQ(t->get_text(), "source");
    EXPECT_EQ(t->get_recording_filename(), "audio-x.m4a");
  }
  // From another kind only what the base copies.
  auto measure = std::make_shared<GMeasure>();
  measure->set_color(ElementColor::from_index(5));
  auto t = add_box();
  t->copy_settings_from(measure, 0x2, {});
  EXPECT_EQ(t->get_color(), ElementColor::from_index(5));
  // The colour is taken over from the measure, but the background setting belongs to text boxes
  // and keeps its default.
  EXPECT_FALSE(t->get_fill_background());
}

TEST_F(GTextTest, ImageRotationStaysWithinOneTurn) {
  struct Case {
    std::vector<int32_t> turns;
    int32_t rotation;
  };
  for (const Case& c : {Case{{-90}, 270}, Case{{90, 90, 90, 90}, 0}, Case{{450}, 90}, Case{{-720, 180}, 180}}) {
    GText t;
    // The turns add up and are brought into the range from 0 to below 360: 450 becomes 90, and
    // -720 followed by 180 becomes 180. In C++ the remainder of -90 by 360 is -90, so a negative
    // sum needs lifting to reach 270.
    for (int32_t d : c.turns) t.rotate_image(d);
    EXPECT_EQ(t.get_image_rotation(), c.rotation);
  }
}

TEST_F(GTextTest, AudioPlaysStopsAndResetsWhenThePlaybackEnds) {
  auto t = add_box();
  t->toggle_audio_playback();
  EXPECT_TRUE(ui.played.empty()) << "no note: nothing to play";
  ASSERT_TRUE(t->set_audio("audio-note.m4a", 1500).ok());
  t->toggle_audio_playback();
  EXPECT_EQ(ui.played, std::vector<std::string>{"audio-note.m4a"});
  EXPECT_EQ(t->get_playback_state(), 1);
  t->toggle_audio_playback();
  EXPECT_EQ(ui.stopped, std::vector<std::string>{"audio-note.m4a"});
  EXPECT_EQ(t->get_playback_state(), 0);
  t->toggle_audio_playback();
  // A stop notice carries a file name, and one for another file must not reset this box while its
  // own note is still playing.
  t->on_audio_playback_stopped("audio-other.m4a");
  EXPECT_EQ(t->get_playback_state(), 1);
  t->on_audio_playback_stopped("audio-note.m4a");
  EXPECT_EQ(t->get_playback_state(), 0);
  // A playback that does not start leaves the state idle.
  ui.play_answer = false;
  t->toggle_audio_playback();
  EXPECT_EQ(t->get_playback_state(), 0);
  // Deleting the note is a change once.
  const int before = steps();
  // The first call removes the note and makes a step. The second finds none and must leave the
  // undo history as it is.
  t->delete_audio();
  t->delete_audio();
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(t->get_recording_filename(), "");
}

// Names read from someone else's annotation file never lead out of the bundle folder.
TEST_F(GTextTest, OnlyBareFileNamesAreListedOrPlayed) {
  struct Case {
    const char* audio;
    const char* image;
    std::vector<std::string> listed;
    bool played;
  };
  // A name with a slash or a backslash is refused, and so are "." and "..". Audio and image are
  // judged separately: one refused name does not keep the other from being listed, and playing
  // depends on the audio name alone.
  const Case cases[] = {
      {"audio-a.m4a", "detail-b.png", {"audio-a.m4a", "detail-b.png"}, true},
      {"../../x", "detail-b.png", {"detail-b.png"}, false},
      {"audio-a.m4a", "/etc/passwd", {"audio-a.m4a"}, true},
      {"sub/audio-a.m4a", "..", {}, false},
      {"audio\\..\\a.m4a", ".", {}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ui.played.clear();
    nlohmann::json j = {{"center", {{"x", 0.0}, {"y", 0.0}}},
                        {"width", 100.0},
                        {"audio-recording", {{"recording-filename", c.audio}}},
                        {"detail-image", {{"image-filename", c.image}}}};
    auto t = read_json(j, 11, 1);
    core->add_element(t);
    std::vector<std::string> names;
    for (const auto& f : t->get_auxiliary_files()) names.push_back(f.filename);
    EXPECT_EQ(names, c.listed) << c.audio << " " << c.image;
    t->toggle_audio_playback();
    EXPECT_EQ(!ui.played.empty(), c.played) << c.audio;
    // Written back as read.
    const nlohmann::json back = write_json(*t, 1);
    // Refused names are left out when they are used, not when they are read. The stored value
    // survives, so saving does not alter the annotation.
    EXPECT_EQ(back["audio-recording"]["recording-filename"], c.audio);
    EXPECT_EQ(back["detail-image"]["image-filename"], c.image);
  }
  // Audio first; the image always as "image/jpeg".
  GText both;
  nlohmann::json j = {{"audio-recording", {{"recording-filename", "audio-1.m4a"}}},
                      {"detail-image", {{"image-filename", "detail-1.png"}}}};
  JsonParser parser(j, "[root]");
  both.readJson(parser, 11, 1);
  const auto files = both.get_auxiliary_files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].mime_type, "audio/m4a");
  // Kind 2 marks the audio file and kind 1 the image, and the order in the list is fixed as well.
  EXPECT_EQ(files[0].kind, 2);
  EXPECT_EQ(files[1].mime_type, "image/jpeg");
  EXPECT_EQ(files[1].kind, 1);
}

TEST_F(GTextTest, TransformsMoveTheCentreAndTheTipsOnly) {
  GText t;
  t.set_point(GText::kPointCenter, GPoint(10, 0));
  t.set_point(1, GPoint(20, 30));
  t.set_arrow_start_relative(2, 0.5, 0.5);
  AffineTransform flip;
  // With a = -1 and d = 1 the transform mirrors x and keeps y: the centre goes from 10 to -10 and
  // the tip from (20, 30) to (-20, 30).
  flip.a = -1;
  flip.d = 1;
  t.apply_transform(flip);
  EXPECT_EQ(t.get_center(), GPoint(-10, 0));
  EXPECT_EQ(t.get_arrow(0).end_point, GPoint(-20, 30));
  // The start offset is a fraction of the box and the borders are distances from the centre.
  // Neither is a position in the document, so the mirroring leaves both alone.
  EXPECT_EQ(t.get_arrow(0).start_offset.x, 0.5);
  EXPECT_EQ(t.get_left_border(), -150.0f);
  (void)kNaN;
}

}  // namespace g_text_test

namespace g_text_test {

// The detail image's texture: asked of the loader only for a bare name
// whose file is in the bundle folder; otherwise the load error.
TEST_F(GTextTest, TheDetailTextureIsRequestedOnlyForAFileOfTheBundle) {
  // The bundle is a folder of the scratch, so that the file beside it goes with the scratch.
  FsScratchDir scratch;
  const Path bundle = scratch / "bundle";
  fs_mkdir(bundle);
  // The content is no image, yet the first case expects success and a texture. The request
  // therefore does not fail on what the file contains.
  fs_write_text(bundle / "detail-1.png", "no image at all");
  // This file exists, so the case that names it can fail only because of its name and not because
  // nothing is there.
  fs_write_text(scratch / "outside.png", "outside");
  core->set_data_bundle(std::make_shared<FakeAnnotationBundle>(bundle));
  struct Case {
    std::string name;
    bool loads;
  };
  const Case cases[] = {
      {"detail-1.png", true},
      {"detail-missing.png", false},
      {"../outside.png", false},
      {"", true},  // no image: nothing to do, no error
  };
  for (const Case& c : cases) {
    nlohmann::json j = {{"center", {{"x", 0.0}, {"y", 0.0}}}, {"width", 100.0}};
    // For the empty name the whole detail-image entry is left out, so this box has no image at all
    // rather than one with an empty name.
    if (!c.name.empty()) j["detail-image"] = {{"image-filename", c.name}, {"image-width", 4}, {"image-height", 3}};
    auto t = read_json(j, 11, 1);
    core->add_element(t);
    AutoTextureManager textures;
    const VNResult<void> result = t->request_auxiliary_textures(textures);
    EXPECT_EQ(result.ok(), c.loads) << c.name;
    if (!result.ok()) {
      EXPECT_TRUE(std::dynamic_pointer_cast<const VNError_EditCore_CannotLoadAuxiliary_Data>(result.get_error())) << c.name;
    }
    // Success alone does not mean there is a texture: the box without an image succeeds and still
    // has none, so callers have to check the pointer too.
    EXPECT_EQ(t->get_detail_image_texture() != nullptr, c.loads && !c.name.empty()) << c.name;
    // Removing the image drops the texture; the file stays.
    t->delete_image();
    EXPECT_EQ(t->get_detail_image_texture(), nullptr);
  }
  // Checked after the loop, when the box showing this file has already had its image removed.
  EXPECT_TRUE(file_exists(bundle / "detail-1.png"));
}

}  // namespace g_text_test

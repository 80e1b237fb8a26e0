// A turned text box edited through the real EditCore dispatch: the move,
// the rotation handle, the symmetric border drag, the arrow ends, the
// selection by a tap along an arrow, the text opener and the play button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/support/TouchScript.h"

namespace text_box_interactions_test {

using R = TouchRow;

constexpr double kPi = 3.14159265358979323846;

// The box frame's x axis of a box turned by angle.
GVector axis_of(double angle) { return GVector(std::cos(angle), std::sin(angle)); }

// A box at (500, 250) turned by 30 degrees, with one arrow to (250, 450),
// laid out and active; touches stay within the touch graphics' reach.
class TextBoxInteractions : public TextBoxFixture {
 public:
  void SetUp() override {
    TextBoxFixture::SetUp();
    graphics->set_interactive(true);
    box = add_box(GPoint(500, 250));
    box->set_point(1, GPoint(250, 450));
    // The handle beyond the top edge, turned by 30 degrees about the centre.
    box->set_point(GText::kPointRotation, GPoint(500 + 100 * std::sin(kPi / 6), 250 - 100 * std::cos(kPi / 6)));
    // Recorded with the geometry above, which an undo of a drag comes back to.
    box->set_font_base_size(20);
    box->set_text("A turned box");
    render(*box);
    core->activateGElement(box->get_id());
  }
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<GText> current() const {
    for (const auto& e : core->get_elements())
      if (auto t = std::dynamic_pointer_cast<GText>(e)) return t;
    return nullptr;
  }
  std::vector<Interaction*> offered() const {
    std::vector<InteractionEntry> entries;
    current()->collect_interactions(entries);
    std::vector<Interaction*> out;
    for (auto& e : entries) out.push_back(e.get_interaction());
    return out;
  }
  static bool has(const std::vector<Interaction*>& v, Interaction* i) { return std::find(v.begin(), v.end(), i) != v.end(); }
  // A held press at from, moved in steps to to and released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to, double t = 0) {
    return held_drag(from, to, 0.3, t);
  }
  // A short tap, then time for a double tap to give up.
  static std::vector<TouchRow> tap(const GPoint& at, double t) {
    return {{R::down, 1, at.x, at.y, t}, {R::up, 1, at.x, at.y, t + 0.05}, {R::timer, 0, 0, 0, t + 1.0}};
  }
  std::shared_ptr<GText> box;
};

TEST_F(TextBoxInteractions, HandleDragsChangeTheTurnedBoxAsOneStepEach) {
  ASSERT_NEAR(box->get_angle(), kPi / 6, 1e-6);
  const GPoint c(500, 250);
  const GVector x = axis_of(kPi / 6);
  struct Case {
    const char* what;
    int from_point;    // the displayed point pressed
    GVector by;        // the drag
    GPoint center;     // afterwards
    float right;       // right border afterwards
    double angle;      // afterwards
    GPoint tip;        // arrow 0's tip afterwards
  };
  const double half = box->get_right_border();
  const Case cases[] = {
      {"move by its inside", GText::kPointCenter, GVector(40, 30), GPoint(540, 280), static_cast<float>(half), kPi / 6,
       GPoint(250, 450)},
      // The right border 50 further out along the box: both borders 25
      // further out, the centre 25 along the box, the left border in place.
      {"right border outwards", GText::kPointRightBorder, x * 50, c + x * 25, static_cast<float>(half + 25), kPi / 6,
       GPoint(250, 450)},
      // Dragged straight right of the centre: the box's top faces right.
      {"rotation beyond 30 units", GText::kPointRotation, GVector(0, 0), c, static_cast<float>(half), kPi / 2,
       GPoint(250, 450)},
      {"arrow tip", 1, GVector(-120, 100), c, static_cast<float>(half), kPi / 6, GPoint(130, 550)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    const GPoint from = box->get_display_point(k.from_point);
    const GPoint to = k.from_point == GText::kPointRotation ? c + GVector(150, 0) : from + k.by;
    const int before = done_steps();
    play(*core, graphics.get(), drag(from, to));
    const auto t = current();
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->get_center().x, k.center.x, 1e-3);
    EXPECT_NEAR(t->get_center().y, k.center.y, 1e-3);
    EXPECT_NEAR(t->get_right_border(), k.right, 1e-3);
    EXPECT_NEAR(t->get_left_border(), -k.right, 1e-3);
    EXPECT_NEAR(t->get_angle(), k.angle, 1e-5);
    EXPECT_NEAR(t->get_arrow(0).end_point.x, k.tip.x, 1e-3);
    EXPECT_NEAR(t->get_arrow(0).end_point.y, k.tip.y, 1e-3);
    EXPECT_EQ(done_steps(), before + 1);
    core->get_undo_history().undo();
    EXPECT_NEAR(current()->get_center().x, 500, 1e-3);
    EXPECT_NEAR(current()->get_center().y, 250, 1e-3);
    EXPECT_NEAR(current()->get_angle(), kPi / 6, 1e-6);
    EXPECT_NEAR(current()->get_right_border(), half, 1e-3);
  }
}

TEST_F(TextBoxInteractions, ATapAlongTheArrowSelectsItAndItsStartDragsInsideTheBox) {
  const GPoint start = box->get_display_point(2), tip = box->get_display_point(1);
  const GPoint middle((start.x + tip.x) / 2, (start.y + tip.y) / 2);
  play(*core, graphics.get(), tap(middle, 0));
  ASSERT_EQ(current()->get_selected_arrow(), 0);
  // The border handles and the text opener are withdrawn, the start is offered.
  const auto selected = offered();
  EXPECT_FALSE(has(selected, &current()->get_border_drag(0)));
  EXPECT_FALSE(has(selected, &current()->get_border_drag(1)));
  EXPECT_FALSE(has(selected, &current()->get_text_opener()));
  ASSERT_NE(current()->get_start_drag(), nullptr);
  EXPECT_TRUE(has(selected, current()->get_start_drag()));
  // A tap inside the box, away from the arrow, opens no entry while the arrow is selected.
  play(*core, graphics.get(), tap(GPoint(500, 250) + axis_of(kPi / 6) * 60, 2));
  EXPECT_EQ(current()->get_selected_arrow(), 0);
  EXPECT_TRUE(ui.text_entries.empty());
  // The start dragged far out along the box is held at its right edge.
  render(*current());
  const GPoint from = current()->get_display_point(2);
  play(*core, graphics.get(), drag(from, from + axis_of(kPi / 6) * 400, 4));
  EXPECT_NEAR(current()->get_arrow(0).start_offset.x, 1.0, 1e-9);
  EXPECT_NEAR(current()->get_center().x, 500, 1e-9) << "the box stays";
  // Tapped again, the arrow is unselected and the handles come back.
  render(*current());
  const GPoint s2 = current()->get_display_point(2), t2 = current()->get_display_point(1);
  play(*core, graphics.get(), tap(GPoint((s2.x + t2.x) / 2, (s2.y + t2.y) / 2), 8));
  EXPECT_EQ(current()->get_selected_arrow(), -1);
  EXPECT_TRUE(has(offered(), &current()->get_border_drag(1)));
}

TEST_F(TextBoxInteractions, ATapInsideOpensTheTextEntry) {
  play(*core, graphics.get(), tap(GPoint(500, 250), 0));
  EXPECT_EQ(ui.text_entries, std::vector<int32_t>{box->get_id()});
}

TEST_F(TextBoxInteractions, ThePlayButtonPlaysTheNoteAndResetsWhenItEnds) {
  EXPECT_FALSE(has(offered(), &box->get_play_button())) << "no note, no button";
  ASSERT_TRUE(box->set_audio("audio-note.m4a", 2000).ok());
  render(*box);
  core->draw_frame(*graphics, 0);
  Interaction_Button& button = box->get_play_button();
  EXPECT_TRUE(has(offered(), &button));
  ASSERT_FALSE(button.is_hidden());
  // Above the top edge, its right side flush with the frame's right end.
  const BoundingBox r = box->get_layout_rect();
  const double size = button.get_radius();
  EXPECT_NEAR(size, std::max(30.0, std::min(80.0, r.width / 2)), 1e-9);
  const GPoint l(r.x + r.width / 2, r.y + r.height / 2);
  const GVector d(button.get_center().x - l.x, button.get_center().y - l.y);
  const double a = box->get_angle();
  const double u = d.x * std::cos(a) + d.y * std::sin(a), v = -d.x * std::sin(a) + d.y * std::cos(a);
  EXPECT_NEAR(u, r.width / 2 - size / 2, 1e-6);
  EXPECT_LT(v, -r.height / 2 - size / 2);

  play(*core, graphics.get(), tap(button.get_center(), 0));
  EXPECT_EQ(ui.played, std::vector<std::string>{"audio-note.m4a"});
  EXPECT_EQ(box->get_playback_state(), 1);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kStop);
  // The end of the playback resets the button.
  core->audio_playback_stopped("audio-note.m4a");
  EXPECT_EQ(box->get_playback_state(), 0);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kPlay);
  // Pressed twice, it stops the note.
  play(*core, graphics.get(), tap(button.get_center(), 2));
  play(*core, graphics.get(), tap(button.get_center(), 4));
  EXPECT_EQ(ui.stopped, std::vector<std::string>{"audio-note.m4a"});
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kPlay);
  // An inactive box still offers its button.
  core->deactivateAllGElements(false);
  EXPECT_TRUE(has(offered(), &button));
  // Graphics that take no presses hide it.
  graphics->set_interactive(false);
  core->draw_frame(*graphics, 0);
  EXPECT_TRUE(button.is_hidden());
}

}  // namespace text_box_interactions_test

// The on-canvas push button through the real EditCore, offered by a test
// element: taps within its radius, sliding out, listeners, and its drawing
// read back from the recording draw data, the pulsing outline at set times.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/Interaction_Button.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using S = InteractionState;

// Places a button of radius 10 at (100, 100). The element holds it as a raw pointer in its offered
// list, and its own points lie far away, so touches near the button do not land on them. The
// button is declared before the owner, so the fixture lets go of the element first at destruction.
class Button : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    graphics = std::make_shared<TouchGraphics>(0.1);
    core->set_graphics(graphics);
    button = std::make_unique<Interaction_Button>();
    button->set_center(GPoint(100, 100));
    button->set_radius(10);
    owner = std::make_shared<TapElement>(GPoint(500, 500), GPoint(600, 500));
    owner->offered.push_back(button.get());
    core->add_element(owner);
    clicks = 0;
    listener = button->click_listeners().subscribe([this] { ++clicks; });
  }
  void run(const std::vector<TouchRow>& rows) { play(*core, graphics.get(), rows); }
  // The draw data of one draw of the button.
  std::shared_ptr<FakeClipperDrawData> draw() {
    // Emptying the list first makes a null result mean that this call created no draw data.
    graphics->made.clear();
    button->draw(graphics.get(), 8);
    return graphics->made.empty() ? nullptr : graphics->made.back();
  }

  std::shared_ptr<TouchGraphics> graphics;
  std::unique_ptr<Interaction_Button> button;
  std::shared_ptr<TapElement> owner;
  int clicks = 0;
  std::shared_ptr<std::function<void()>> listener;
};

TEST_F(Button, ATapWithinTheRadiusClicks) {
  // The radius itself counts as inside: 110 and 90 are exactly 10 from the centre, 110.5 is half a
  // unit too far.
  struct Case {
    double x;
    bool taken;
  } cases[] = {{110, true}, {110.5, false}, {100, true}, {90, true}};
  for (const Case& c : cases) {
    SetUp();
    run({{TouchRow::down, 1, c.x, 100, 0}});
    EXPECT_EQ(button->get_state(), c.taken ? S::Attention : S::Inactive) << c.x;
    EXPECT_EQ(button->is_held_down(), c.taken);
    run({{TouchRow::up, 1, c.x, 100, 0.1}});
    EXPECT_EQ(clicks, c.taken ? 1 : 0) << c.x;
    EXPECT_EQ(button->get_state(), S::Inactive);
    EXPECT_FALSE(button->is_held_down());
    EXPECT_TRUE(core->get_registered_interactions().empty());
  }
}

TEST_F(Button, SlidingOutReleasesTheButton) {
  run({{TouchRow::down, 1, 105, 100, 0}});
  EXPECT_DOUBLE_EQ(button->get_priority_distance(), 0.0);
  // 111 is 11 units from the centre, 1 beyond the radius, and the distance reports that excess;
  // inside the circle it is 0.
  run({{TouchRow::move, 1, 111, 100, 0.05}});
  EXPECT_DOUBLE_EQ(button->get_priority_distance(), 1.0);
  run({{TouchRow::move, 1, 112, 100, 0.1}});
  EXPECT_EQ(button->get_state(), S::Inactive);
  EXPECT_FALSE(button->is_held_down());
  run({{TouchRow::up, 1, 112, 100, 0.2}});
  EXPECT_EQ(clicks, 0);
}

TEST_F(Button, ASecondTouchIsIgnored) {
  // Touch 2 goes down and up on the button while touch 1 holds it. The click has to wait for the
  // release of touch 1.
  run({{TouchRow::down, 1, 100, 100, 0}, {TouchRow::down, 2, 101, 100, 0.01}, {TouchRow::up, 2, 101, 100, 0.02}});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->get_state(), S::Attention);
  run({{TouchRow::up, 1, 100, 100, 0.1}});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Button, WithoutARadiusItTakesNoTouchAndDrawsNothing) {
  // NaN is in the list because comparisons with it are false, so a test such as r <= 0 alone would
  // let it through.
  for (double r : {0.0, -3.0, std::nan("")}) {
    SetUp();
    button->set_radius(r);
    run({{TouchRow::down, 1, 100, 100, 0}, {TouchRow::up, 1, 100, 100, 0.1}});
    EXPECT_EQ(clicks, 0) << r;
    EXPECT_EQ(draw(), nullptr) << r;
    EXPECT_FALSE(std::isnan(button->get_tap_distance()));
  }
}

TEST_F(Button, ATapTakenOverByAnotherInteractionLeavesItInactive) {
  auto other = std::make_shared<ScriptedInteraction>("other", 2000);
  // The other interaction becomes ready on the same press, and the button gives up its hold at
  // once; the drawing then uses the unpressed disc colour.
  other->on(ScriptedInteraction::Event::down, 1, S::Ready);
  core->add_global_interaction(other);
  run({{TouchRow::down, 1, 100, 100, 0}});
  EXPECT_EQ(button->get_state(), S::Inactive);
  EXPECT_FALSE(button->is_held_down());
  auto data = draw();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->layer_colors.at(1), 0xff00a3d8u);
}

TEST_F(Button, DrawsTheDiscAndTheSymbolOfItsState) {
  // Expected positions are in the clipper's integer units, 4096 to an image unit, and the cast
  // cuts off any fraction: 100 - 1.25 becomes 98.75 * 4096 = 404480. State 7 has no symbol, so
  // just the disc is expected.
  struct Case {
    int32_t state;
    size_t symbol_paths;  // 0: no symbol layer
    ClipperLib::IntPoint first;
  } cases[] = {{0, 1, {static_cast<ClipperLib::cInt>((100 - 1.25) * 4096), static_cast<ClipperLib::cInt>((100 - 2.7) * 4096)}},
               {1, 2, {static_cast<ClipperLib::cInt>((100 + 0.7) * 4096), static_cast<ClipperLib::cInt>((100 - 2.5) * 4096)}},
               {2, 1, {static_cast<ClipperLib::cInt>((100 - 2) * 4096), static_cast<ClipperLib::cInt>((100 - 2) * 4096)}},
               {7, 0, {0, 0}}};
  for (const Case& c : cases) {
    button->set_state(c.state);
    auto data = draw();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->polygons.size(), c.symbol_paths ? 2u : 1u) << c.state;
    const auto& disc = data->polygons[0];
    EXPECT_EQ(disc.label, "Interaction_Button:circle");
    EXPECT_EQ(disc.fill_layer, 1);
    EXPECT_EQ(disc.border_layer, 2);
    EXPECT_EQ(disc.join_type, 1);
    EXPECT_DOUBLE_EQ(disc.width, 0.3);
    ASSERT_EQ(disc.paths.size(), 1u);
    ASSERT_EQ(disc.paths[0].size(), 40u);
    // The disc is drawn at half the touch radius, 5 units, so its first point lies at x 105. Of
    // its 40 points, index 10 is a quarter turn on.
    EXPECT_EQ(disc.paths[0][0].X, static_cast<ClipperLib::cInt>(105 * 4096));
    EXPECT_EQ(disc.paths[0][0].Y, static_cast<ClipperLib::cInt>(100 * 4096));
    EXPECT_EQ(disc.paths[0][10].X, static_cast<ClipperLib::cInt>((100 + 5 * std::cos(3.141592653589793 / 2)) * 4096));
    if (c.symbol_paths) {
      const auto& shape = data->polygons[1];
      EXPECT_EQ(shape.label, "Interaction_Button:shape");
      EXPECT_EQ(shape.fill_layer, 3);
      EXPECT_EQ(shape.border_layer, 4);
      EXPECT_EQ(shape.width, 0.0);
      ASSERT_EQ(shape.paths.size(), c.symbol_paths) << c.state;
      EXPECT_EQ(shape.paths[0][0].X, c.first.X) << c.state;
      EXPECT_EQ(shape.paths[0][0].Y, c.first.Y) << c.state;
    }
    EXPECT_EQ(data->draws, 1);
  }
}

TEST_F(Button, ColoursWhilePressedAndThePulsingOutlineOfStop) {
  auto data = draw();
  EXPECT_EQ(data->layer_colors.at(1), 0xff00a3d8u);
  EXPECT_EQ(data->layer_colors.at(3), 0xffffffffu);
  EXPECT_EQ(data->layer_colors.at(2), 0xff000000u);
  EXPECT_FALSE(button->is_pressed());
  EXPECT_FALSE(core->on_animation_frame());
  run({{TouchRow::down, 1, 100, 100, 0}});
  data = draw();
  // Pressed colours are 0x20 darker in the channels that have room: a3 to 83, d8 to b8, ff to df,
  // while the disc's red stays 00.
  EXPECT_EQ(data->layer_colors.at(1), 0xff0083b8u);
  EXPECT_EQ(data->layer_colors.at(3), 0xffdfdfdfu);

  button->set_state(Interaction_Button::kStop);
  EXPECT_TRUE(button->is_pressed());
  EXPECT_TRUE(core->on_animation_frame());
  // The outline goes from black to white and back over 2000 ms. At 500 ms the grey is 127.5 cut to
  // 127, and 2250 ms is 250 ms into the next round: 63.75 cut to 63. Multiplying by 0x010101
  // copies the grey into red, green and blue.
  struct Case {
    uint64_t ms;
    uint32_t grey;
  } cases[] = {{0, 0}, {500, 127}, {1000, 255}, {1500, 127}, {2000, 0}, {2250, 63}};
  for (const Case& c : cases) {
    graphics->time_ms = c.ms;
    EXPECT_EQ(draw()->layer_colors.at(2), 0xff000000u + c.grey * 0x010101u) << c.ms;
  }
  // The clock still stands at 2250 ms, where the stop state gave grey 63, so black here shows that
  // pause has no pulse.
  button->set_state(Interaction_Button::kPause);
  EXPECT_EQ(draw()->layer_colors.at(2), 0xff000000u);
}

TEST_F(Button, AHiddenButtonDrawsNothingButStillClicks) {
  button->set_hidden(true);
  EXPECT_EQ(draw(), nullptr);
  run({{TouchRow::down, 1, 100, 100, 0}, {TouchRow::up, 1, 100, 100, 0.1}});
  EXPECT_EQ(clicks, 1);
}

}  // namespace

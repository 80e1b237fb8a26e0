// The counter tool over several presses: one "new-counter" step each,
// numbers that continue the group, the group's look over a template
// counter's, one results list in the corner after the first counter, snaps,
// cancels and deactivations.

#include <gtest/gtest.h>

#include <QImage>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/elements/counter/CounterFixture.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "support/FsScratch.h"

namespace CounterToolTest_ns {

// Plays touches through the EditCore's own entry points onto a photo background, then reads the
// outcome from the elements, their numbers and the undo step count. arm() starts a fresh tool,
// press() sends one down and up pair, and counters() and lists() scan the core's elements. Tests
// that count steps take their baseline after the setup, so only the steps of the touches that
// follow are measured.
class CounterTool : public CounterFixture {
 public:
  void SetUp() override {
    CounterFixture::SetUp();
    const Path path = scratch / "photo.jpg";
    QImage(400, 300, QImage::Format_RGB32).save(QString::fromStdString(path.to_string()), "JPG");
    auto made = GLBackgroundImage_Native::create_from_file(path, BkgImageLoadMode::Header);
    // Ends SetUp() before value() is taken from a failed load.
    ASSERT_FALSE(made.get_error());
    core->set_background(made.value());
  }
  Touch touch(int32_t id, const GPoint& p, double t) {
    Touch touch;
    touch.id = id;
    // Image and view positions are equal, as if the view showed the image unscaled and unscrolled.
    touch.image_position = p;
    touch.view_position = p;
    touch.time = t;
    touch.graphics = graphics.get();
    return touch;
  }
  std::shared_ptr<Interaction_NewCounter> arm(std::shared_ptr<GElement> template_counter = nullptr) {
    auto tool = std::make_shared<Interaction_NewCounter>();
    // The template is handed over before the tool starts; null arms the tool without one.
    tool->set_template_counter(std::move(template_counter));
    core->start_tool_interaction(tool, true);
    return tool;
  }
  void press(const GPoint& p, int32_t id = 1) {
    core->touchDown(graphics.get(), touch(id, p, clock));
    // The clock moves on after the down and after the up, so times keep rising over successive
    // presses.
    clock += 0.1;
    core->touchUp(graphics.get(), touch(id, p, clock));
    clock += 0.1;
  }
  std::vector<std::shared_ptr<GCounter>> counters() const {
    std::vector<std::shared_ptr<GCounter>> out;
    for (const auto& e : core->get_elements())
      if (auto c = std::dynamic_pointer_cast<GCounter>(e)) out.push_back(c);
    return out;
  }
  int lists() const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : core->get_elements()) n += e->get_class_name() == "results-list";
    return n;
  }
  double clock = 1.0;
  FsScratchDir scratch;
};

TEST_F(CounterTool, TheToolTablesArmIt) {
  EXPECT_TRUE(Tool(ToolType_Counter, Tool::category_of(ToolType_Counter)).has_starter());
  EXPECT_TRUE(Tool(ToolType_ResultsList, Tool::category_of(ToolType_ResultsList)).has_starter());
  auto made = ToolInteractionMakers::make(ToolType_Counter);
  ASSERT_NE(std::dynamic_pointer_cast<Interaction_NewCounter>(made), nullptr);
  EXPECT_EQ(made->get_category(), 4u);
  EXPECT_EQ(made->get_priority_class(), 100000.0);
  EXPECT_EQ(made->get_debug_name(), "new counter");
}

TEST_F(CounterTool, PressesNumberTheGroupAndTheFirstBringsACornerList) {
  arm();
  const int before = steps();
  press(GPoint(10, 10));
  ASSERT_EQ(counters().size(), 1u);
  EXPECT_EQ(lists(), 1);
  // The first press records two steps, one for the counter and one for the list.
  EXPECT_EQ(steps(), before + 2);
  press(GPoint(30, 10));
  press(GPoint(50, 10));
  // The two further presses add one step each: 2 + 1 + 1 = 4.
  EXPECT_EQ(steps(), before + 4);
  EXPECT_EQ(numbers(counters()), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(lists(), 1);
  EXPECT_EQ(counters()[1]->get_point(0), GPoint(30, 10));
  EXPECT_TRUE(counters()[2]->is_active());
  // The corner list ends where the photo ends.
  std::shared_ptr<GElement> list;
  for (const auto& e : core->get_elements())
    if (e->get_class_name() == "results-list") list = e;
  ASSERT_NE(list, nullptr);
  const OptionalBoundingBox b = list->get_bounding_box();
  const BoundingBox photo = core->get_background()->get_extent();
  // The bounding box leaves out the outline, so its width is added before comparing with the
  // photo's right edge, and likewise below for the bottom edge.
  EXPECT_NEAR(b.box.x + b.box.width + list->get_outline_width(), photo.x + photo.width, 1e-4);
  EXPECT_NEAR(b.box.y + b.box.height + list->get_outline_width(), photo.y + photo.height, 1e-4);
  // Undo takes back one counter at a time, then the list, then the first.
  core->undo();
  EXPECT_EQ(counters().size(), 2u);
  // Of these two undos the first removes the second counter and the other removes the list,
  // leaving the first counter alone.
  core->undo();
  core->undo();
  EXPECT_EQ(lists(), 0);
  EXPECT_EQ(counters().size(), 1u);
}

TEST_F(CounterTool, AnImageWithAListGetsNoSecondOne) {
  // Places a list before any counter exists, so the press below is a first counter that finds one
  // already there.
  core->add_results_list_in_corner();
  EXPECT_EQ(lists(), 1);
  arm();
  press(GPoint(10, 10));
  EXPECT_EQ(lists(), 1);
  // A blank canvas has no corner for a list.
  core->clear_elements();
  core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  // Taken after the background change, so the count covers just the call that must do nothing.
  const int before = steps();
  core->add_results_list_in_corner();
  EXPECT_EQ(lists(), 0);
  EXPECT_EQ(steps(), before);
}

TEST_F(CounterTool, ATemplateCountersGroupContinuesWithTheGroupsLook) {
  // Gives the group numbers 1 to 4, so the tool's two presses must continue with 5 and 6.
  for (int i = 0; i < 4; ++i) add_counter(named("Bolts"));
  counters()[0]->set_color(ElementColor::from_index(3));
  auto dialog = GCounter::create_for_dialog(core.get());
  {
    // The guard lives only in this block, so naming the dialog's counter records no step while
    // later calls record as usual.
    UndoOp quiet = core->get_undo_history().suppress();
    dialog->set_group_name("Bolts");
  }
  dialog->set_color(ElementColor::from_index(5));
  arm(dialog);
  press(GPoint(80, 80));
  press(GPoint(90, 80));
  const auto all = counters();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[4]->get_number(), 5);
  EXPECT_EQ(all[5]->get_number(), 6);
  EXPECT_EQ(all[4]->get_counter_tag().id_name, "Bolts");
  // The group has colour 3 and the template counter 5: the existing group wins, and the template
  // counter keeps its own colour.
  EXPECT_EQ(all[4]->get_color(), ElementColor::from_index(3));
  EXPECT_EQ(dialog->get_color(), ElementColor::from_index(5));
}

TEST_F(CounterTool, APressNearACornerSnapsOntoIt) {
  auto m = std::make_shared<GMeasure>();
  core->add_element(m);
  m->set_point(0, GPoint(50, 50));
  m->set_point(1, GPoint(150, 50));
  arm();
  // The press is 0.5 away from the measure's end at (50, 50), from offsets of 0.4 and 0.3.
  core->touchDown(graphics.get(), touch(1, GPoint(50.4, 50.3), 1.0));
  const auto c = counters().at(0);
  EXPECT_EQ(c->get_point(0), GPoint(50, 50));
  // About 0.63 away from the same end, so the moved counter must stay snapped instead of following
  // the touch.
  core->touchMove(graphics.get(), touch(1, GPoint(50.6, 50.2), 1.5));
  EXPECT_EQ(c->get_point(0), GPoint(50, 50));
  core->touchUp(graphics.get(), touch(1, GPoint(50.6, 50.2), 1.6));
  EXPECT_EQ(c->get_point(0), GPoint(50, 50));
}

TEST_F(CounterTool, CancelsAndDeactivations) {
  auto tool = arm();
  const int before = steps();
  core->touchDown(graphics.get(), touch(1, GPoint(10, 10), 1.0));
  // The counter exists from the touch down on, before the touch is released.
  EXPECT_EQ(counters().size(), 1u);
  // Touches of another id change nothing.
  core->touchDown(graphics.get(), touch(2, GPoint(90, 90), 1.05));
  core->touchUp(graphics.get(), touch(2, GPoint(90, 90), 1.06));
  EXPECT_EQ(counters().size(), 1u);
  core->touchCancel(graphics.get(), touch(1, GPoint(10, 10), 1.1));
  EXPECT_TRUE(counters().empty());
  // The list belongs to a completed press, so a cancelled one leaves neither a list nor a step.
  EXPECT_EQ(lists(), 0);
  EXPECT_EQ(steps(), before);
  // A deactivation while placing keeps the counter and records its placement.
  tool = arm();
  // The cancel left the step count at its baseline, so before still serves for this second tool.
  core->touchDown(graphics.get(), touch(3, GPoint(20, 20), 2.0));
  ASSERT_EQ(counters().size(), 1u);
  tool->deactivate();
  EXPECT_EQ(counters().size(), 1u);
  // One step, not the two of a completed first press: the placement is recorded without a list.
  EXPECT_EQ(steps(), before + 1);
  core->undo();
  EXPECT_TRUE(counters().empty());
}

}  // namespace CounterToolTest_ns

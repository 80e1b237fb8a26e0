// The results-list tool: a press, a slow drag and a release leave one list
// and one undo step; presses near a corner snap onto it; cancels leave
// nothing and deactivations keep the list with its step.

#include <gtest/gtest.h>

#include "base/core/CoreConfig.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/resultslist/Interaction_NewResultsList.h"
#include "editcore/elements/resultslist/ResultsListFixture.h"

namespace ResultsListToolTest_ns {

// Drives the tool as a finger would: arm() starts it on the core, touches then go through the
// core, and lists() reads back what was placed. A press creates the list with its centre at the
// touch, moves drag it, and a release ends the placement as one undo step. A cancel takes the list
// away without a step, while a deactivation in mid-press keeps it with one.
class ResultsListTool : public ResultsListFixture {
 public:
  // One point serves as both image and view position, so distances are the same in both. The
  // caller sets the time, which decides how fast a drag looks.
  Touch touch(int32_t id, const GPoint& p, double t) {
    Touch touch;
    touch.id = id;
    touch.image_position = p;
    touch.view_position = p;
    touch.time = t;
    touch.graphics = graphics.get();
    return touch;
  }
  // Makes the tool by its type, as the editor's makers do, and returns the typed pointer so that a
  // test can deactivate it directly.
  std::shared_ptr<Interaction_NewResultsList> arm() {
    auto tool = std::dynamic_pointer_cast<Interaction_NewResultsList>(ToolInteractionMakers::make(ToolType_ResultsList));
    EXPECT_NE(tool, nullptr);
    core->start_tool_interaction(tool, false);
    return tool;
  }
  std::vector<std::shared_ptr<GResultsList>> lists() const {
    std::vector<std::shared_ptr<GResultsList>> out;
    for (const auto& e : core->get_elements())
      if (auto l = std::dynamic_pointer_cast<GResultsList>(e)) out.push_back(l);
    return out;
  }
};

TEST_F(ResultsListTool, APressADragAndAReleaseAreOneStep) {
  auto prototype = std::make_shared<GResultsList>();
  prototype->set_color(ElementColor::from_index(4));
  // Registered under the class name; the list that the press creates must come out with this
  // prototype's colour.
  core->get_element_prototypes().set("results-list", prototype);
  auto tool = arm();
  EXPECT_EQ(tool->get_debug_name(), "new resultslist");
  EXPECT_EQ(tool->get_category(), 4u);
  const int before = steps();
  core->touchDown(graphics.get(), touch(1, GPoint(100, 100), 1.0));
  ASSERT_EQ(lists().size(), 1u);
  // The last move, i = 10, ends at (130, 110), the point of the release, and the moves are one
  // second apart.
  for (int i = 1; i <= 10; ++i) core->touchMove(graphics.get(), touch(1, GPoint(100 + 3 * i, 100 + i), 1.0 + i));
  core->touchUp(graphics.get(), touch(1, GPoint(130, 110), 12));
  ASSERT_EQ(lists().size(), 1u);
  const auto list = lists()[0];
  EXPECT_EQ(list->get_point(0), GPoint(130, 110));
  EXPECT_EQ(list->get_color(), ElementColor::from_index(4));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, list->get_id()));
  core->undo();
  EXPECT_TRUE(lists().empty());
}

TEST_F(ResultsListTool, APressNearACornerPlacesTheCentreOnIt) {
  auto m = std::make_shared<GMeasure>();
  core->add_element(m);
  m->set_point(0, GPoint(50, 50));
  m->set_point(1, GPoint(150, 50));
  arm();
  // About 0.36 from the measure's corner at (50, 50), and the release lies about 0.51 away. The
  // centre must still end exactly on the corner.
  core->touchDown(graphics.get(), touch(1, GPoint(50.3, 49.8), 1.0));
  core->touchMove(graphics.get(), touch(1, GPoint(50.5, 49.9), 1.5));
  core->touchUp(graphics.get(), touch(1, GPoint(50.5, 49.9), 1.6));
  ASSERT_EQ(lists().size(), 1u);
  EXPECT_EQ(lists()[0]->get_point(0), GPoint(50, 50));
}

TEST_F(ResultsListTool, CancelsLeaveNothingAndDeactivationsKeepTheList) {
  auto tool = arm();
  const int before = steps();
  core->touchDown(graphics.get(), touch(1, GPoint(10, 10), 1.0));
  // This finger, id 2, did not start the placement, so its move must not drag the list.
  core->touchMove(graphics.get(), touch(2, GPoint(90, 90), 1.1));
  EXPECT_EQ(lists()[0]->get_point(0), GPoint(10, 10));
  core->touchCancel(graphics.get(), touch(1, GPoint(10, 10), 1.2));
  EXPECT_TRUE(lists().empty());
  EXPECT_EQ(steps(), before);
  tool = arm();
  core->touchDown(graphics.get(), touch(3, GPoint(20, 20), 2.0));
  // The finger is still down here. Unlike the cancel above, this ends the placement with the list
  // kept and its step recorded.
  tool->deactivate();
  EXPECT_EQ(lists().size(), 1u);
  EXPECT_EQ(steps(), before + 1);
  core->undo();
  EXPECT_TRUE(lists().empty());
}

}  // namespace ResultsListToolTest_ns

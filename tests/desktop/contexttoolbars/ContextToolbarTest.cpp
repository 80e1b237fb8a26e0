// The context tool bar's choice of command set as elements become active,
// and the measure's two commands on real measures: the swap as one undo
// step, the process-wide label-move switch, and measures deleted while their
// commands are still shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QIcon>

#include "desktop/contexttoolbars/ContextToolbar.h"
#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/measure/GMeasure.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "support/TestTranslations.h"

namespace ContextToolbarTest {

struct Image {
  Image() : context(std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport)), core(context->get_editcore()) {}
  std::shared_ptr<GMeasure> measure() {
    auto m = std::make_shared<GMeasure>();
    core->add_element(m);
    m->set_point(0, GPoint(10, 80));
    m->set_point(1, GPoint(120, 40));
    return m;
  }
  template <typename T>
  std::shared_ptr<T> add() {
    auto e = std::make_shared<T>();
    core->add_element(e);
    return e;
  }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
};

class ContextBar : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(translations.pool());
    GMeasure::set_label_move_mode(false);
  }
  void TearDown() override { GMeasure::set_label_move_mode(false); }
  QStringList texts() const {
    QStringList out;
    for (QAction* a : bar.actions()) out << a->text();
    return out;
  }

  ScopedTranslationPool translations;
  EditorContextToolbar bar{nullptr};
  Image image;
};

TEST_F(ContextBar, TheCommandSetFollowsTheActiveElement) {
  Image other;
  const auto first = image.measure();
  const auto second = image.measure();
  const auto angle = image.add<GAngle>();
  const auto circle = image.add<GCircle>();
  // An element of another image with the id of the first measure.
  std::shared_ptr<GElement> twin;
  while (!twin || twin->get_id() < first->get_id()) twin = other.add<GAngle>();
  ASSERT_EQ(twin->get_id(), first->get_id());

  const QStringList kMeasure = {"Swap endpoints", "Move label"};
  struct Step {
    const char* name;
    std::shared_ptr<GElement> element;
    QStringList shown;
    bool rebuilt;
  };
  const Step steps[] = {
      {"an angle has no commands", angle, {}, false},
      {"a measure", first, kMeasure, true},
      {"the same measure again keeps its set", first, kMeasure, false},
      {"another measure gets a set of its own", second, kMeasure, true},
      {"a circle has no commands", circle, {}, false},
      {"a measure again", first, kMeasure, true},
      {"another image's element with the same id", twin, {}, false},
      {"none", nullptr, {}, false},
  };
  const long held = first.use_count();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ContextToolbar* before = bar.get_command_set();
    bar.set_element(s.element);
    EXPECT_EQ(texts(), s.shown);
    EXPECT_EQ(bar.get_element_id(), s.element ? s.element->get_id() : -1);
    EXPECT_EQ(bar.get_command_set() != nullptr, !s.shown.isEmpty());
    if (s.rebuilt) EXPECT_NE(bar.get_command_set(), before);
    if (!s.shown.isEmpty() && !s.rebuilt) EXPECT_EQ(bar.get_command_set(), before);
    EXPECT_EQ(first.use_count(), held);  // the tool bar keeps no element alive
  }
}

TEST_F(ContextBar, SwapEndpointsExchangesTheEndsAsOneUndoStep) {
  const auto m = image.measure();
  image.core->get_undo_history().mark_saved();
  const int32_t before = image.steps();
  bar.set_element(m);
  auto* set = dynamic_cast<ContextToolbar_GMeasure*>(bar.get_command_set());
  ASSERT_TRUE(set);
  for (QAction* a : bar.actions()) EXPECT_FALSE(a->icon().pixmap(24).isNull());
  set->swap_endpoints_action()->trigger();
  EXPECT_EQ(m->get_point(0), GPoint(120, 40));
  EXPECT_EQ(m->get_point(1), GPoint(10, 80));
  EXPECT_EQ(image.steps(), before + 1);
  // Undo and redo restore the measure as a new object, swapped by the step.
  image.core->undo();
  EXPECT_EQ(image.steps(), before);
  image.core->redo();
  const auto restored = std::dynamic_pointer_cast<GMeasure>(image.core->get_element_by_id(m->get_id()));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->get_point(0), GPoint(120, 40));
}

TEST_F(ContextBar, MoveLabelSetsTheProcessWideSwitch) {
  struct Case {
    const char* name;
    bool switch_before;
    bool delete_measure;  // before the click
    bool switch_after;
  };
  const Case cases[] = {
      {"on", false, false, true},
      {"off", true, false, false},
      {"a deleted measure changes nothing", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image fresh;
    auto m = fresh.measure();
    GMeasure::set_label_move_mode(c.switch_before);
    EditorContextToolbar host(nullptr);
    host.set_element(m);
    auto* set = dynamic_cast<ContextToolbar_GMeasure*>(host.get_command_set());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->move_label_action()->isChecked(), c.switch_before);  // taken from the switch
    if (c.delete_measure) {
      fresh.core->remove_element(m);
      std::weak_ptr<GMeasure> gone = m;
      m.reset();
      ASSERT_TRUE(gone.expired());
    }
    set->move_label_action()->trigger();
    EXPECT_EQ(GMeasure::get_label_move_mode(), c.switch_after);
    EXPECT_EQ(set->move_label_action()->isChecked(), c.switch_after);
    // The next measure's set starts from the switch.
    Image next;
    host.set_element(next.measure());
    EXPECT_EQ(dynamic_cast<ContextToolbar_GMeasure*>(host.get_command_set())->move_label_action()->isChecked(),
              c.switch_after);
  }
}

TEST_F(ContextBar, ASwapOnADeletedMeasureDoesNothing) {
  auto m = image.measure();
  bar.set_element(m);
  auto* set = dynamic_cast<ContextToolbar_GMeasure*>(bar.get_command_set());
  ASSERT_TRUE(set);
  image.core->remove_element(m);
  image.core->get_undo_history().mark_saved();
  const int32_t before = image.steps();
  std::weak_ptr<GMeasure> gone = m;
  m.reset();
  ASSERT_TRUE(gone.expired());
  set->swap_endpoints_action()->trigger();
  bar.refresh();
  EXPECT_EQ(image.steps(), before);
  EXPECT_TRUE(image.core->get_undo_history().at_saved_state());
}

}  // namespace ContextToolbarTest

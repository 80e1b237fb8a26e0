// The context tool bar's choice of command set as elements become active,
// and the command sets on real elements: the measure's swap and label-move
// switch, the text box's arrows, the area's process-wide switches, the
// perspective line's measurement points and the rectangle reference's size
// menu, each command one undo step, and elements deleted while their
// commands are still shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "desktop/contexttoolbars/ContextToolbar.h"
#include "desktop/contexttoolbars/ContextToolbar_GArea.h"
#include "desktop/contexttoolbars/ContextToolbar_GDimString.h"
#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"
#include "desktop/contexttoolbars/ContextToolbar_GPerspectiveLine.h"
#include "desktop/contexttoolbars/ContextToolbar_GRectRef.h"
#include "desktop/contexttoolbars/ContextToolbar_GText.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"
#include "editcore/prefs/ReferenceObjectSize.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/AppPreferences.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "support/TestTranslations.h"

namespace ContextToolbarTest {

// One editor with its own elements and undo history. Tests that need separate images make several
// of these.
struct Image {
  Image() : context(std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport)), core(context->get_editcore()) {}
  // The measure joins the core before its points are set. The two ends differ in both coordinates,
  // so a swap is visible in each of them.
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
  // The history's index can be negative when there is no step to undo; that counts as zero. Tests
  // compare differences of this value, never a fixed number.
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Has to stay declared before core: members are initialised in the order of declaration, and
  // core is fetched from the context.
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
};

// Gives each test a tool bar and an image of its own. The switches and the reset delay are shared
// by the whole process, so they are set before each test and put back after it.
class ContextBar : public testing::Test {
 protected:
  // The switches as the program starts.
  static void reset_switches() {
    GMeasure::set_label_move_mode(false);
    area_edit_mode_may_add_points = true;
    area_edit_mode_may_delete_points = true;
  }
  void SetUp() override {
    register_core_texts(translations.pool());
    reset_switches();
    // The short delay keeps the wait in TearDown brief.
    ContextToolbar_GDimString::set_mode_reset_delay(std::chrono::milliseconds(1));
  }
  // The bar and the image still exist here, since members are destroyed after TearDown.
  // Deselecting comes first because it can start a reset, then events are processed until none is
  // pending, and only then does the usual delay return.
  void TearDown() override {
    reset_switches();
    // A chain deselected here leaves no reset pending for the next test.
    bar.set_element(nullptr);
    while (ContextToolbar_GDimString::pending_mode_reset_count() > 0) QCoreApplication::processEvents();
    ContextToolbar_GDimString::set_mode_reset_delay(ContextToolbar_GDimString::kModeResetDelay);
  }
  // Lists the texts in the order of the tool bar, so comparisons check the order of the commands
  // too. With no commands the list is empty.
  QStringList texts() const {
    QStringList out;
    for (QAction* a : bar.actions()) out << a->text();
    return out;
  }

  ScopedTranslationPool translations;
  EditorContextToolbar bar{nullptr};
  Image image;
};

// Leads one tool bar through a fixed series of elements. After each one it checks the texts, the
// reported id, whether a command set exists, and whether the earlier set was kept or replaced.
TEST_F(ContextBar, TheCommandSetFollowsTheActiveElement) {
  Image other;
  const auto first = image.measure();
  const auto second = image.measure();
  const auto angle = image.add<GAngle>();
  const auto circle = image.add<GCircle>();
  const auto text = image.add<GText>();
  const auto area = image.add<GArea>();
  const auto line = image.add<GPerspectiveLine>();
  const auto reference = image.add<GRectRef>();
  const auto chain = image.add<GDimString>();
  // An element of another image with the id of the first measure.
  std::shared_ptr<GElement> twin;
  while (!twin || twin->get_id() < first->get_id()) twin = other.add<GAngle>();
  // Angles were added to the other image until the ids met. Without equal ids, the step with the
  // twin would not show that the bar tells elements of different images apart.
  ASSERT_EQ(twin->get_id(), first->get_id());

  const QStringList kMeasure = {"Swap endpoints", "Move label"};
  // The flag rebuilt says that the actions shown before must be gone. Where it is false and
  // commands are shown, the very same actions must remain; where nothing is shown, the earlier
  // actions are not examined.
  struct Step {
    const char* name;
    std::shared_ptr<GElement> element;
    QStringList shown;
    bool rebuilt;
  };
  // The order matters, because a row such as "the same measure again" depends on the element that
  // the row before it made active.
  const Step steps[] = {
      {"an angle has no commands", angle, {}, false},
      {"a measure", first, kMeasure, true},
      {"the same measure again keeps its set", first, kMeasure, false},
      {"another measure gets a set of its own", second, kMeasure, true},
      {"a circle has no commands", circle, {}, false},
      {"a measure again", first, kMeasure, true},
      {"then a text box", text, {"Add arrow", "Delete arrow"}, true},
      {"an area", area, {"May add points", "May delete points"}, true},
      {"a perspective line", line, {"Add measure", "Remove measure"}, true},
      {"a rectangle reference", reference, {"Assign reference object size"}, true},
      {"the same reference again keeps its set", reference, {"Assign reference object size"}, false},
      {"a dimension chain", chain, {"Select edit mode", "Add string", "Add cumulative string", "Swap orientation"}, true},
      {"another image's element with the same id", twin, {}, false},
      {"none", nullptr, {}, false},
  };
  // Read only after the table exists, since its rows hold copies of this pointer that belong to
  // the baseline.
  const long held = first.use_count();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // A set that is rebuilt takes its actions with it; guarded pointers
    // tell that apart from a new set at the freed one's address.
    std::vector<QPointer<QAction>> before;
    for (QAction* a : bar.actions()) before.emplace_back(a);
    bar.set_element(s.element);
    EXPECT_EQ(texts(), s.shown);
    // The id is reported for elements without commands as well, such as the angle; -1 stands for
    // no element.
    EXPECT_EQ(bar.get_element_id(), s.element ? s.element->get_id() : -1);
    EXPECT_EQ(bar.get_command_set() != nullptr, !s.shown.isEmpty());
    // The test for an empty list is needed because all_of is true for an empty range, which would
    // count as kept when there was nothing to keep.
    const bool kept = !before.empty() && std::all_of(before.begin(), before.end(),
                                                     [](const QPointer<QAction>& a) { return !a.isNull(); });
    // At the first measure the list is empty, as the angle before it had no commands, so this loop
    // first checks something at the second measure.
    if (s.rebuilt)
      for (const QPointer<QAction>& a : before) EXPECT_TRUE(a.isNull()) << "the earlier set's action lives on";
    if (!s.shown.isEmpty() && !s.rebuilt) {
      EXPECT_TRUE(kept);
      std::vector<QPointer<QAction>> after;
      for (QAction* a : bar.actions()) after.emplace_back(a);
      // Compares the actions themselves and their order, so a set that kept its actions but added
      // or moved one would fail.
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(first.use_count(), held);  // the tool bar keeps no element alive
  }
}

// Triggers the swap once and expects exchanged points and exactly one more undo step, then takes
// that step back and repeats it.
TEST_F(ContextBar, SwapEndpointsExchangesTheEndsAsOneUndoStep) {
  const auto m = image.measure();
  image.core->get_undo_history().mark_saved();
  const int32_t before = image.steps();
  bar.set_element(m);
  // The bar returns its set as the base type, so the cast both checks the kind of set and gives
  // access to its actions. The assertion stops the test before a null pointer is used.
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
  // The element is looked up again by its id, because the pointer from before the undo does not
  // refer to the restored object.
  const auto restored = std::dynamic_pointer_cast<GMeasure>(image.core->get_element_by_id(m->get_id()));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->get_point(0), GPoint(120, 40));
}

// Clicks the action with the switch off, with it on, and after the measure was deleted. In each
// case the process-wide switch and the action's check mark must agree afterwards.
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
    // Set before the tool bar gets the measure, because the check mark takes its first state from
    // the switch when the set is built.
    GMeasure::set_label_move_mode(c.switch_before);
    EditorContextToolbar host(nullptr);
    host.set_element(m);
    auto* set = dynamic_cast<ContextToolbar_GMeasure*>(host.get_command_set());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->move_label_action()->isChecked(), c.switch_before);  // taken from the switch
    if (c.delete_measure) {
      fresh.core->remove_element(m);
      // Once the test's own pointer is dropped the measure must be destroyed, which shows that
      // neither the tool bar nor the undo history holds it.
      std::weak_ptr<GMeasure> gone = m;
      m.reset();
      ASSERT_TRUE(gone.expired());
    }
    // Triggering a checkable action flips its check mark before the command runs. With the measure
    // deleted, the mark must therefore be back to off afterwards, in line with the unchanged
    // switch.
    set->move_label_action()->trigger();
    EXPECT_EQ(GMeasure::get_label_move_mode(), c.switch_after);
    EXPECT_EQ(set->move_label_action()->isChecked(), c.switch_after);
    // The next measure's set starts from the switch.
    Image next;
    // The same host moves on to a measure in another image, whose check mark must match the switch
    // as the click left it.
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
  // Marked after the removal, which changes the history itself, so the saved state still holds at
  // the end only if the click added nothing.
  image.core->get_undo_history().mark_saved();
  const int32_t before = image.steps();
  std::weak_ptr<GMeasure> gone = m;
  m.reset();
  ASSERT_TRUE(gone.expired());
  set->swap_endpoints_action()->trigger();
  // A refresh has to cope with the vanished element too, as the set is still shown.
  bar.refresh();
  EXPECT_EQ(image.steps(), before);
  EXPECT_TRUE(image.core->get_undo_history().at_saved_state());
}

TEST_F(ContextBar, EveryCommandHasItsPicture) {
  const std::shared_ptr<GElement> elements[] = {image.measure(), image.add<GText>(), image.add<GArea>(),
                                                image.add<GPerspectiveLine>(), image.add<GRectRef>()};
  for (const auto& e : elements) {
    bar.set_element(e);
    // Guards the loop below, which would pass without checking anything if an element had no
    // commands.
    ASSERT_FALSE(bar.actions().isEmpty());
    for (QAction* a : bar.actions()) EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->text().toStdString();
  }
}

// Follows the number of arrows, the undo steps and the enabled state of the delete command through
// one addition, one deletion and one undo.
TEST_F(ContextBar, TextBoxArrowsAreAddedAndDeletedOneStepEach) {
  const auto t = image.add<GText>();
  t->set_point(GText::kPointCenter, GPoint(200, 200));
  image.core->get_undo_history().mark_saved();
  bar.set_element(t);
  auto* set = dynamic_cast<ContextToolbar_GText*>(bar.get_command_set());
  ASSERT_TRUE(set);
  EXPECT_FALSE(set->delete_arrow_action()->isEnabled());  // no arrow yet

  const int32_t before = image.steps();
  set->add_arrow_action()->trigger();
  EXPECT_EQ(t->get_num_arrows(), 1u);
  EXPECT_EQ(image.steps(), before + 1);
  EXPECT_FALSE(set->delete_arrow_action()->isEnabled());  // until the undo state changes
  // Refresh works out the enabled state anew. The command alone left it as it was, although the
  // arrow already existed.
  bar.refresh();
  EXPECT_TRUE(set->delete_arrow_action()->isEnabled());

  set->delete_arrow_action()->trigger();
  EXPECT_EQ(t->get_num_arrows(), 0u);
  EXPECT_EQ(image.steps(), before + 2);
  bar.refresh();
  EXPECT_FALSE(set->delete_arrow_action()->isEnabled());

  // One undo brings the arrow back.
  image.core->undo();
  const auto restored = std::dynamic_pointer_cast<GText>(image.core->get_element_by_id(t->get_id()));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->get_num_arrows(), 1u);
  // Two steps were made and one was undone, so the added arrow remains as the only step beyond the
  // starting count.
  EXPECT_EQ(image.steps(), before + 1);
}

// Presses one of the two switches on an area in one editor, then reads both switches through a
// second editor that was not touched.
TEST_F(ContextBar, AreaSwitchesApplyToEveryAreaOfEveryEditor) {
  struct Case {
    const char* name;
    bool add;  // the action pressed: "May add points", else "May delete points"
    bool delete_area;  // before the press
    bool may_add, may_delete;  // the switches after the press
  };
  // In the last row both switches must stay on: the press unchecks the action, but without its
  // area the mark has to return to the unchanged switch.
  const Case cases[] = {
      {"adding off", true, false, false, true},
      {"deleting off", false, false, true, false},
      {"a deleted area changes nothing", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each case, since the case before may have left a switch off.
    reset_switches();
    Image first, second;
    auto area = first.add<GArea>();
    EditorContextToolbar one(nullptr), two(nullptr);
    one.set_element(area);
    auto* set = dynamic_cast<ContextToolbar_GArea*>(one.get_command_set());
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->may_add_points_action()->isChecked());
    EXPECT_TRUE(set->may_delete_points_action()->isChecked());
    if (c.delete_area) {
      // The area is removed from the core and the test's pointer dropped, so the set's commands
      // find no element.
      first.core->remove_element(area);
      area.reset();
    }
    first.core->get_undo_history().mark_saved();
    (c.add ? set->may_add_points_action() : set->may_delete_points_action())->trigger();
    EXPECT_EQ(area_edit_mode_may_add_points.load(), c.may_add);
    EXPECT_EQ(area_edit_mode_may_delete_points.load(), c.may_delete);
    EXPECT_EQ(set->may_add_points_action()->isChecked(), c.may_add);
    EXPECT_EQ(set->may_delete_points_action()->isChecked(), c.may_delete);
    EXPECT_TRUE(first.core->get_undo_history().at_saved_state());  // a switch is no step
    // Another editor's area shows the switches as they are now.
    two.set_element(second.add<GArea>());
    auto* other = dynamic_cast<ContextToolbar_GArea*>(two.get_command_set());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->may_add_points_action()->isChecked(), c.may_add);
    EXPECT_EQ(other->may_delete_points_action()->isChecked(), c.may_delete);
  }
}

// Tries the remove command with each possible active label. The add command runs first in every
// case, so the fifth point is there to be chosen.
TEST_F(ContextBar, RemoveMeasureNeedsTheActiveLabelOfAnAddedPoint) {
  struct Case {
    const char* name;
    int active;  // the point whose label is activated, -1 for none
    bool enabled;
  };
  // The geometry below has four positions, points 0 to 3, and the add command makes point 4. The
  // rows show that points 0 to 2 cannot be removed, while 3 and 4 can.
  const Case cases[] = {
      {"no active label", -1, false}, {"point 0", 0, false}, {"point 1", 1, false},
      {"point 2", 2, false},          {"point 3", 3, true},  {"the added point 4", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image fresh;
    auto l = fresh.add<GPerspectiveLine>();
    l->set_geometry({0, 100, 200, 300}, GPoint(0, 0), GVector(1, 0));
    fresh.core->activateGElement(l->get_id());
    fresh.core->get_undo_history().mark_saved();
    EditorContextToolbar host(nullptr);
    host.set_element(l);
    auto* set = dynamic_cast<ContextToolbar_GPerspectiveLine*>(host.get_command_set());
    ASSERT_TRUE(set);
    const int32_t before = fresh.steps();
    set->add_measure_action()->trigger();
    // Looks the point up by its number; a negative result means that the line has no such point.
    EXPECT_EQ(l->index_of_point(4) >= 0, true);
    EXPECT_EQ(fresh.steps(), before + 1);
    // Comes after the addition, because point 4 does not exist before it, and ahead of the refresh
    // that reads the active label.
    if (c.active >= 0) l->activate_label(c.active);
    host.refresh();
    EXPECT_EQ(set->remove_measure_action()->isEnabled(), c.enabled);
    if (!c.enabled) continue;
    set->remove_measure_action()->trigger();
    // After a removal the lookup gives -1 for the point whose label was active, so the command
    // took that point and not simply the last one.
    EXPECT_EQ(l->index_of_point(c.active), -1);
    EXPECT_EQ(fresh.steps(), before + 2);
    // One undo brings the point back.
    fresh.core->undo();
    const auto restored = std::dynamic_pointer_cast<GPerspectiveLine>(fresh.core->get_element_by_id(l->get_id()));
    ASSERT_TRUE(restored);
    EXPECT_GE(restored->index_of_point(c.active), 0);
  }
}

TEST_F(ContextBar, PerspectiveLineCommandsOnADeletedLineDoNothing) {
  auto l = image.add<GPerspectiveLine>();
  l->set_geometry({0, 100, 200, 300}, GPoint(0, 0), GVector(1, 0));
  // This label would allow a removal on a living line, so the disabled action at the end results
  // from the deletion.
  l->activate_label(3);
  bar.set_element(l);
  auto* set = dynamic_cast<ContextToolbar_GPerspectiveLine*>(bar.get_command_set());
  ASSERT_TRUE(set);
  image.core->remove_element(l);
  image.core->get_undo_history().mark_saved();
  std::weak_ptr<GPerspectiveLine> gone = l;
  l.reset();
  ASSERT_TRUE(gone.expired());
  set->add_measure_action()->trigger();
  set->remove_measure_action()->trigger();
  bar.refresh();
  EXPECT_FALSE(set->remove_measure_action()->isEnabled());
  EXPECT_TRUE(image.core->get_undo_history().at_saved_state());
}

// The reference-size preferences with the test's own entries, restored afterwards.
class SizeMenu : public ContextBar {
 protected:
  // The preferences are shared by the process, so their entries are copied before a test replaces
  // them.
  void SetUp() override {
    ContextBar::SetUp();
    saved_ = get_reference_object_sizes_prefs().items;
  }
  void TearDown() override {
    get_reference_object_sizes_prefs().items = saved_;
    ContextBar::TearDown();
  }
  // A size of the user's own, width and height as decimal texts in metres.
  static ReferenceObjectSize own(const char* name, const char* width, const char* height) {
    ReferenceObjectSize s = ReferenceObjectSize::make_user_entry();
    s.name = name;
    // Zero is the result expected for an accepted text; anything else means that the table's
    // number could not be read.
    EXPECT_EQ(s.width.set_decimal_text(width, Unit(BaseUnit::Meter, 0)), 0);
    EXPECT_EQ(s.height.set_decimal_text(height, Unit(BaseUnit::Meter, 0)), 0);
    return s;
  }
  // A wide rectangle reference, its creation settled.
  std::shared_ptr<GRectRef> add_reference() {
    auto r = image.add<GRectRef>();
    // The corners span 300 across and 100 down, so the horizontal side is clearly the longer one
    // when a size is assigned.
    const GPoint corners[] = {GPoint(0, 0), GPoint(300, 0), GPoint(300, 100), GPoint(0, 100)};
    for (int i = 0; i < 4; ++i) r->set_point(i, corners[i]);
    // Marks the history after the points are set, so a menu closed without a choice can be
    // recognised by the unchanged saved state.
    image.core->get_undo_history().mark_saved();
    return r;
  }
  // Runs the size menu of set; returns its entries' texts after choosing entry pick (-1: none).
  static QStringList run_menu(ContextToolbar_GRectRef& set, int pick) {
    QStringList shown;
    // The observer receives the menu before an entry is chosen. It notes the texts at once and
    // leaves the choice to a timer.
    set.set_menu_observer([&shown, pick](QMenu& menu) {
      for (QAction* a : menu.actions()) shown << a->text();
      // A timer of zero runs as soon as the menu's event loop does. With the menu as its context
      // object, it is dropped if the menu is destroyed first.
      QTimer::singleShot(0, &menu, [&menu, pick] {
        if (pick >= 0) menu.actions().at(pick)->trigger();
        // Ends the menu whether or not an entry was triggered. Without it the trigger below would
        // keep waiting for the user.
        menu.close();
      });
    });
    // Returns only after the menu has closed, so the list is complete by then and the observer's
    // references to locals remain valid while it runs.
    set.size_action()->trigger();
    return shown;
  }

 private:
  std::vector<ReferenceObjectSize> saved_;
};

TEST_F(SizeMenu, ListsThePreferencesInTheirOrderAndSetsTheChosenSizeAsOneStep) {
  struct Case {
    const char* name;
    std::vector<ReferenceObjectSize> list;
    QStringList shown;
    int pick;
  };
  // Built-in sizes are made from their number; 4 appears in the menu as "A4" and 30 as "Credit
  // card".
  const ReferenceObjectSize a4(4), card(30);
  // The value pick is an index into both the list and the menu, which holds as long as the menu
  // keeps the order of the preferences. In the second row, 2 selects "Door".
  const Case cases[] = {
      {"an empty list", {}, {}, -1},
      {"built-in and own sizes as listed", {own("Tile", "0.2", "0.3"), a4, own("Door", "2", "0.9"), card},
       {"Tile", "A4", "Door", "Credit card"}, 2},
      {"a built-in size", {a4, card}, {"A4", "Credit card"}, 0},
      {"closed without a choice", {a4}, {"A4"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    get_reference_object_sizes_prefs().items = c.list;
    const auto r = add_reference();
    bar.set_element(r);
    auto* set = dynamic_cast<ContextToolbar_GRectRef*>(bar.get_command_set());
    ASSERT_TRUE(set);
    const int32_t before = image.steps();
    EXPECT_EQ(run_menu(*set, c.pick), c.shown);
    // Without a choice the reference must stay as it was. It remains in the image, and the next
    // case marks the saved state afresh.
    if (c.pick < 0) {
      EXPECT_TRUE(image.core->get_undo_history().at_saved_state());
      continue;
    }
    const ReferenceObjectSize& chosen = c.list[static_cast<size_t>(c.pick)];
    // The longer side of the object goes to the wide side of the photo.
    const bool width_longer = DimensionValue::not_less_than(chosen.width.to_value(), chosen.height.to_value());
    // "Door" is 2 by 0.9 metres, so its width is the longer side: dimension 0 shows 2 and
    // dimension 1 shows 0.9. A size like "Tile", 0.2 by 0.3, would put its height on dimension 0
    // instead.
    EXPECT_EQ(r->get_dimension(0)->get_displayed_value(), width_longer ? chosen.width : chosen.height);
    EXPECT_EQ(r->get_dimension(1)->get_displayed_value(), width_longer ? chosen.height : chosen.width);
    EXPECT_EQ(image.steps(), before + 1);
    image.core->remove_element(r);
  }
}

TEST_F(SizeMenu, ADeletedReferenceOpensNoMenu) {
  // The list is not empty, so the deleted reference is the only reason for the menu to stay
  // closed.
  get_reference_object_sizes_prefs().items = {ReferenceObjectSize(4)};
  auto r = add_reference();
  bar.set_element(r);
  auto* set = dynamic_cast<ContextToolbar_GRectRef*>(bar.get_command_set());
  ASSERT_TRUE(set);
  image.core->remove_element(r);
  r.reset();
  bool opened = false;
  // If a menu did open, the timer closes it again, so the test fails at the check below instead of
  // hanging in the menu.
  set->set_menu_observer([&opened](QMenu& menu) {
    opened = true;
    QTimer::singleShot(0, &menu, &QMenu::close);
  });
  set->size_action()->trigger();
  EXPECT_FALSE(opened);
}

}  // namespace ContextToolbarTest

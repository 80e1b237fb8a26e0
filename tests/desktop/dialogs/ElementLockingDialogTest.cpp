// The element locking dialog: the check boxes' tri-states from the
// elements' locks, what OK changes, and its one undo step.

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/dialogs/ElementLockingDialog.h"
#include "desktop/support/EnglishTexts.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/support/TestPreferences.h"

namespace {

// An element that can lock its position only.
class PositionOnly : public GMeasure {
 public:
  // Bit 1 stands for the position and bit 2 for the value, so this mask leaves the value lock out.
  uint8_t get_lockable_flags() const override { return 1; }
};

enum Box { Unchecked, Checked, Partial };

// Short names keep the case table readable; whatever is neither Checked nor Partial maps to
// Qt::Unchecked.
Qt::CheckState state_of(Box b) {
  return b == Checked ? Qt::Checked : b == Partial ? Qt::PartiallyChecked : Qt::Unchecked;
}

class ElementLocking : public ::testing::Test {
 protected:
  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
};

TEST_F(ElementLocking, FormAndTexts) {
  auto context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  ElementLockingDialog dialog(context->get_editcore(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Element locking");
  EXPECT_EQ(dialog.findChild<QGroupBox*>("groupBox")->title(), "Lock all elements in the image");
  EXPECT_EQ(dialog.position_box()->text(), "Lock element position");
  EXPECT_EQ(dialog.value_box()->text(), "Lock element measurement value");
  EXPECT_EQ(dialog.button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// Each case builds its own document, clicks the boxes, closes the dialog, and then compares the
// locks, the number of undo steps and the state after one undo.
TEST_F(ElementLocking, TriStatesAndOk) {
  struct Case {
    const char* what;
    // Lock bits per element: 0 none, 1 position, 2 value, 3 both.
    std::vector<uint8_t> locks;  // of the ordinary elements
    std::vector<uint8_t> position_only;  // locks of elements that lock only the position
    Box position, value;                 // at the start
    bool click_position, click_value;    // clicked before OK (or Cancel)
    bool cancel;
    std::vector<uint8_t> after;          // all elements, ordinary ones first
    int new_steps;
  };
  // A box is partial when only some of the elements that can take its lock have it. For {2} and
  // {1} the position is locked on one of two, so Partial, while only the ordinary element counts
  // for the value, so Checked. A click on a partial box locks all: {1, 0} becomes {1, 1}.
  const Case cases[] = {
      {"no elements", {}, {}, Unchecked, Unchecked, false, false, false, {}, 0},
      {"no elements, clicked", {}, {}, Unchecked, Unchecked, true, true, false, {}, 0},
      {"one of two position-locked, untouched", {1, 0}, {}, Partial, Unchecked, false, false, false, {1, 0}, 0},
      {"one of two position-locked, checked", {1, 0}, {}, Partial, Unchecked, true, false, false, {1, 1}, 1},
      {"all locked, unchecked", {3, 3}, {}, Checked, Checked, true, true, false, {0, 0}, 1},
      {"all locked, cancelled", {3, 3}, {}, Checked, Checked, true, true, true, {3, 3}, 0},
      {"value lock set", {0, 0}, {}, Unchecked, Unchecked, false, true, false, {2, 2}, 1},
      // An element that cannot lock the value is neither counted nor changed for it.
      {"position-only element", {2}, {1}, Partial, Checked, false, false, false, {2, 1}, 0},
      {"position-only element, value unchecked", {2}, {0}, Unchecked, Checked, false, true, false, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    auto context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    auto core = context->get_editcore();
    std::vector<std::shared_ptr<GElement>> elements;
    auto add = [&](std::shared_ptr<GMeasure> e, uint8_t locks) {
      core->add_element(e);
      // Each measure gets a line of its own, at y = 20, 40 and so on.
      const double y = 20.0 * static_cast<double>(elements.size() + 1);
      e->set_point(0, GPoint(10, y));
      e->set_point(1, GPoint(90, y));
      if (locks) e->set_locks(locks, true);
      elements.push_back(e);
    };
    // Ordinary elements go in first; the expected locks and the index arithmetic after the undo
    // rely on that order.
    for (uint8_t l : c.locks) add(std::make_shared<GMeasure>(), l);
    for (uint8_t l : c.position_only) add(std::make_shared<PositionOnly>(), l);
    {
      // The history holds the state before the dialog as its newest step.
      UndoOp start = core->get_undo_history().begin_step(false, "start", nullptr);
      // The step is marked as changed and its scope ends before the count is taken, so it belongs
      // to the starting count and not to the dialog's steps.
      start.set_changed(true);
    }
    const int before = core->get_undo_history().snapshot_count();
    {
      ElementLockingDialog dialog(core, nullptr);
      dialog.show();
      EXPECT_EQ(dialog.position_box()->checkState(), state_of(c.position)) << c.what;
      EXPECT_EQ(dialog.value_box()->checkState(), state_of(c.value)) << c.what;
      // The boxes are only clicked here; the cancelled case shows that nothing reaches the
      // elements unless OK is pressed.
      if (c.click_position) QTest::mouseClick(dialog.position_box(), Qt::LeftButton);
      if (c.click_value) QTest::mouseClick(dialog.value_box(), Qt::LeftButton);
      dialog.button_box()->button(c.cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)->click();
      EXPECT_FALSE(dialog.isVisible()) << c.what;
      EXPECT_EQ(dialog.result(), c.cancel ? QDialog::Rejected : QDialog::Accepted) << c.what;
    }
    std::vector<uint8_t> after;
    for (const auto& e : elements) after.push_back(e->get_lock_bits());
    EXPECT_EQ(after, c.after) << c.what;
    // OK with nothing to change must add no step, and changing both locks at once must add one,
    // not two.
    EXPECT_EQ(core->get_undo_history().snapshot_count() - before, c.new_steps) << c.what;
    // One undo brings every lock back.
    if (c.new_steps) {
      core->get_undo_history().undo();
      // The elements are read from the core again, because the pointers collected before the undo
      // need not be the ones it holds now.
      const auto& restored = core->get_elements();
      ASSERT_EQ(restored.size(), elements.size()) << c.what;
      for (size_t i = 0; i < elements.size(); ++i) {
        // The two lists are joined by index: for {2} and {0}, i = 0 reads locks[0] = 2 and i = 1
        // reads position_only[1 - 1] = 0.
        const uint8_t expected = i < c.locks.size() ? c.locks[i] : c.position_only[i - c.locks.size()];
        EXPECT_EQ(restored[i]->get_lock_bits(), expected) << c.what;
      }
    }
  }
}

}  // namespace

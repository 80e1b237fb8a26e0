// The counter's style page on real counters: three of one group and one of
// another. The shape and filled state go to the whole group as one step,
// the filled box follows the shapes that offer it, the start value renumbers
// the group, and a stored start value beyond the box shows clamped unwritten.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "desktop/style/DialogRenameCounter.h"
#include "desktop/style/StylePage_Counter.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "editcore/elements/counter/GCounter.h"
#include "StylePageFixture.h"

namespace StylePage_CounterTest {

class CounterPage : public StylePageFixture::StylePageFixture {
 protected:
  void SetUp() override {
    StylePageFixture::SetUp();
    for (int i = 0; i < 3; ++i) group.push_back(add_counter("screws", GPoint(50.0 + 40 * i, 60)));
    other = add_counter("nuts", GPoint(50, 200));
    settle();
  }
  // A counter of the typed group name, numbered as a paste numbers it, without a step.
  std::shared_ptr<GCounter> add_counter(const std::string& name, const GPoint& p) {
    UndoOp quiet = core->get_undo_history().suppress();
    auto c = std::make_shared<GCounter>();
    c->setEditCore(core.get());
    c->change_id({GCounter::kIdName, name, name});
    c->set_point(0, p);
    core->add_element(c);
    c->on_added();
    return c;
  }
  std::vector<int32_t> numbers() const {
    std::vector<int32_t> out;
    for (const auto& c : group) out.push_back(c->get_number());
    return out;
  }
  // Every counter's file form, the other group's last.
  std::string all_json() const {
    std::string out;
    for (const auto& c : group) out += json_of(*c);
    return out + json_of(*other);
  }

  std::vector<std::shared_ptr<GCounter>> group;
  std::shared_ptr<GCounter> other;
};

TEST_F(CounterPage, TheShapeItemsAndCaptions) {
  StylePage_Counter page(nullptr, group[0]);
  QStringList items;
  for (int i = 0; i < page.shape()->count(); ++i) items << page.shape()->itemText(i);
  EXPECT_EQ(items, (QStringList{"Circle", "Square", "Pentagon", "Star", "Triangle (up)", "Triangle (down)", "Dot"}));
  std::vector<int32_t> values;
  for (const auto& e : page.shape_mapping().entries()) values.push_back(e.value);
  EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 5, 6, 2, 3, 4}));
  QStringList captions;
  for (QLabel* l : page.findChildren<QLabel*>())
    if (l->parent() == &page) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Shape", "Font size", "Line width", "Start value"}));
  EXPECT_EQ(page.filled_shape()->text(), "Filled shape");
  EXPECT_EQ(page.start_value()->maximum(), 999);
  EXPECT_EQ(page.rename_button()->text(), "Rename");
}

// "Rename" runs the group's rename dialog over the page; cancelled, it changes nothing.
TEST_F(CounterPage, RenameOpensTheGroupsDialog) {
  StylePage_Counter page(nullptr, group[0]);
  const std::string before = all_json();
  const int32_t steps = StyleFixture::undo_steps(*core);
  ModalAnswerer answers;
  bool was_rename_dialog = false;
  QWidget* parent = nullptr;
  answers.then([&](QWidget* w) {
    was_rename_dialog = qobject_cast<DialogRenameCounter*>(w) != nullptr;
    parent = w->parentWidget();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
  page.rename_button()->click();
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_TRUE(was_rename_dialog);
  EXPECT_EQ(parent, &page);
  EXPECT_EQ(all_json(), before);
  EXPECT_EQ(StyleFixture::undo_steps(*core), steps);
}

TEST_F(CounterPage, TheShapeGoesToTheGroupAsOneStep) {
  struct Case {
    const char* name;
    int32_t stored_shape;
    int stored_mode;
    int shown_index;
    bool filled_enabled;
    int chosen_index;
    bool filled_enabled_after;
  };
  const Case cases[] = {
      {"a circle, choosing the star", GCounter::kCircle, 0, 0, true, 3, true},
      {"a dot keeps the box's state, choosing a square", GCounter::kDot, 1, 6, false, 1, true},
      {"a filled square, choosing the dot", GCounter::kSquare, 1, 1, true, 6, false},
      {"a pentagon, choosing a triangle", GCounter::kPentagon, 0, 2, true, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group[0]->set_shape(c.stored_shape);
    group[0]->set_mode(c.stored_mode);
    settle();
    const std::string before = all_json();
    const int32_t history = steps();
    StylePage_Counter page(nullptr, group[1]);
    EXPECT_EQ(page.shape()->currentIndex(), c.shown_index);
    EXPECT_EQ(page.filled_shape()->isEnabled(), c.filled_enabled);
    EXPECT_EQ(page.filled_shape()->isChecked(), c.stored_mode == 1);
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(all_json(), before);
    const int32_t other_shape = other->get_shape();
    page.shape()->setCurrentIndex(c.chosen_index);
    const int32_t chosen = page.shape_mapping().value_at(c.chosen_index);
    for (const auto& member : group) {
      EXPECT_EQ(member->get_shape(), chosen);
      EXPECT_EQ(member->get_mode(), c.stored_mode);
    }
    EXPECT_EQ(other->get_shape(), other_shape);
    EXPECT_EQ(page.filled_shape()->isEnabled(), c.filled_enabled_after);
    EXPECT_EQ(page.filled_shape()->isChecked(), c.stored_mode == 1);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is("counter:shape", *group[1]));
  }
}

TEST_F(CounterPage, TheFilledBoxSetsTheGroupsMode) {
  // The other group keeps its mode.
  const int32_t other_mode = other->get_mode();
  for (const int32_t stored : {GCounter::kModeOutline, GCounter::kModeFilledBkgColor}) {
    group[0]->set_mode(stored);
    settle();
    StylePage_Counter page(nullptr, group[2]);
    page.show();
    EXPECT_EQ(page.filled_shape()->isChecked(), stored == GCounter::kModeFilledBkgColor);
    const int32_t history = steps();
    QTest::keyClick(page.filled_shape(), Qt::Key_Space);
    for (const auto& member : group) EXPECT_EQ(member->get_mode(), 1 - stored);
    EXPECT_EQ(other->get_mode(), other_mode);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is("counter:mode", *group[2]));
  }
}

TEST_F(CounterPage, TheFontSizeGoesToTheGroup) {
  StylePage_Counter page(nullptr, group[2]);
  page.show();
  const int32_t history = steps();
  key_into(page.font_size(), Qt::Key_Up);
  for (const auto& member : group) EXPECT_NEAR(member->get_font_magnification(), 1.05, 1e-6);
  EXPECT_NEAR(other->get_font_magnification(), 1.0, 1e-6);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("counter:font-magnification", *group[2]));
}

TEST_F(CounterPage, TheStartValueRenumbersTheGroup) {
  struct Case {
    const char* name;
    int32_t stored;
    int shown;
    const char* typed;
    std::vector<int32_t> before, after;
  };
  const Case cases[] = {
      {"from 1 to 5", 1, 1, "5", {1, 2, 3}, {5, 6, 7}},
      {"a stored 1200 shows 999 and moves by the difference", 1200, 999, "10", {1200, 1201, 1202}, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group[0]->set_start_value(c.stored);
    settle();
    EXPECT_EQ(numbers(), c.before);
    const std::string before = all_json();
    const int32_t history = steps();
    StylePage_Counter page(nullptr, group[0]);
    EXPECT_EQ(page.start_value()->value(), c.shown);
    EXPECT_EQ(group[0]->get_start_value(), c.stored);
    EXPECT_EQ(all_json(), before);
    EXPECT_EQ(steps(), history);
    page.show();
    QLineEdit* edit = page.start_value()->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(numbers(), c.after);
    EXPECT_EQ(other->get_number(), 1);
    EXPECT_TRUE(last_step_is("gcounter-start-value", *group[0]));
    group[0]->set_start_value(1);
  }
}

TEST_F(CounterPage, ArrowKeysOnTheStartValueAreOneStep) {
  StylePage_Counter page(nullptr, group[0]);
  page.show();
  const int32_t history = steps();
  for (int i = 0; i < 3; ++i) key_into(page.start_value(), Qt::Key_Up);
  EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(steps(), history + 1);
}

TEST_F(CounterPage, AShapeWithoutItemStaysOnTheFirst) {
  group[0]->set_shape(42);
  settle();
  const int32_t history = steps();
  StylePage_Counter page(nullptr, group[0]);
  EXPECT_EQ(page.shape()->currentIndex(), 0);
  EXPECT_FALSE(page.filled_shape()->isEnabled());
  EXPECT_EQ(group[0]->get_shape(), 42);
  EXPECT_EQ(steps(), history);
}

}  // namespace StylePage_CounterTest

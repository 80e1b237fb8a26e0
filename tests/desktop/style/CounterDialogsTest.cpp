// The new-counter and rename-counter dialogs on a real editing core whose
// image holds counter groups of both kinds and a template whose tag offers
// counter choices (one of them without a text): typing names and start
// values, picking symbols and colours, clicking existing groups, choosing
// tags and ticking "Rename all counters", with the results and undo steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "desktop/style/ColorInterfaceGCounter.h"
#include "desktop/style/DialogNewCounter.h"
#include "desktop/style/DialogRenameCounter.h"
#include "desktop/style/StyleFixture.h"
#include "desktop/style/StyleWidget_Color.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/StubTagTemplate.h"

namespace CounterDialogsTest {

class CounterDialogs : public StyleFixture::PageTest {
 protected:
  // The template's tag offers "Screws", "Nuts" and a choice without a text.
  void use_template(bool with_template) {
    bundle = std::make_shared<FakeAnnotationBundle>(Path("/nowhere"));
    bundle->annotation = std::make_shared<VNMFile>();
    if (with_template)
      bundle->annotation->template_ = std::make_shared<StubTagTemplate>(
          "parts", std::vector<MetaPropertySpec_Enum::Choice>{{"screw", "Screws"}, {"nut", "Nuts"}, {"blank", ""}});
    core->set_data_bundle(bundle);
  }
  // A counter of tag's group, added and numbered as a paste does, no step recorded.
  std::shared_ptr<GCounter> add_counter(const CounterTag& tag) {
    UndoOp quiet = core->get_undo_history().suppress();
    auto c = std::make_shared<GCounter>();
    c->setEditCore(core.get());
    c->change_id(tag);
    c->set_point(0, GPoint(100, 100));
    core->add_element(c);
    c->on_added();
    return c;
  }
  static CounterTag named(const std::string& name) { return {GCounter::kIdName, name, name}; }
  static CounterTag tagged(const std::string& id) { return {GCounter::kIdTag, id, ""}; }
  // The image of most tests: two "Bolts", one "Washers", two "screw" counters.
  void fill_image() {
    use_template(true);
    bolts = {add_counter(named("Bolts")), add_counter(named("Bolts"))};
    washer = add_counter(named("Washers"));
    screws = {add_counter(tagged("screw")), add_counter(tagged("screw"))};
    settle();
  }
  static void type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Chooses item index of combo with the keyboard.
  static void pick(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
  }
  static QPushButton* ok(QDialog& d) {
    return d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
  }
  static std::string group_of(const std::shared_ptr<GCounter>& c) {
    const CounterTag t = c->get_counter_tag();
    return std::to_string(t.id_type) + ":" + t.id_name;
  }

  std::shared_ptr<FakeAnnotationBundle> bundle;
  std::vector<std::shared_ptr<GCounter>> bolts, screws;
  std::shared_ptr<GCounter> washer;
};

TEST_F(CounterDialogs, NewCounterShowsItsFormAndOneButtonPerExistingGroup) {
  fill_image();
  DialogNewCounter d(core.get(), nullptr);
  EXPECT_EQ(d.windowTitle(), "Specify counter");
  QStringList buttons;
  for (QPushButton* b : d.group_buttons()) buttons << b->text();
  // The template's choices (one without a text shown as the generic
  // group's), then the named groups.
  EXPECT_EQ(buttons, (QStringList{"Screws", "Nuts", "count", "Bolts", "Washers"}));
  EXPECT_EQ(d.findChild<QLineEdit*>("lineEdit_start_value")->text(), "1");
  EXPECT_EQ(d.findChild<QComboBox*>("comboBox_symbol")->count(), 7);
  EXPECT_FALSE(ok(d)->isEnabled());
}

TEST_F(CounterDialogs, AnImageWithoutGroupsOrTemplateOffersOnlyANewGroup) {
  use_template(false);
  DialogNewCounter d(core.get(), nullptr);
  EXPECT_TRUE(d.group_buttons().empty());
  type(d.findChild<QLineEdit*>("lineEdit_new_name"), "Bolts");
  EXPECT_TRUE(ok(d)->isEnabled());
}

TEST_F(CounterDialogs, ANameOfAnExistingGroupCannotBeConfirmed) {
  fill_image();
  struct Case {
    const char* name;
    bool ok;
    bool style;  // symbol and colour enabled
  };
  const Case cases[] = {
      {"", false, true},
      {"Bolts", false, false},
      {"Bolts ", true, true},
      {"Bolts2", true, true},
      {"bolts", true, true},
      {"Screws", false, false},
      {"Screwsx", true, true},
      {"Washers", false, false},
  };
  DialogNewCounter d(core.get(), nullptr);
  auto* name = d.findChild<QLineEdit*>("lineEdit_new_name");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(name, c.name);
    EXPECT_EQ(ok(d)->isEnabled(), c.ok);
    EXPECT_EQ(d.findChild<QComboBox*>("comboBox_symbol")->isEnabled(), c.style);
    EXPECT_EQ(d.findChild<StyleWidget_Color*>("widget_color")->isEnabled(), c.style);
    EXPECT_TRUE(d.findChild<QLineEdit*>("lineEdit_start_value")->isEnabled());
  }
}

TEST_F(CounterDialogs, TheStartValueIsAWholeNumberUpToTheLimitAndEmptyMeansOne) {
  fill_image();
  struct Case {
    const char* name;
    const char* typed;
    const char* pasted;  // after the typed text, through the clipboard
    const char* shown;
    bool ok;
    int32_t start;
  };
  const Case cases[] = {
      {"empty", "", nullptr, "", true, 1},
      {"zero", "0", nullptr, "0", true, 0},
      {"the largest", "999999", nullptr, "999999", true, 999999},
      {"one digit more is refused", "9999999", nullptr, "999999", true, 999999},
      {"letters are refused", "12ab", nullptr, "12", true, 12},
      {"a paste beyond the range is refused", "", "12345678", "", true, 1},
      {"a paste in range", "", "4711", "4711", true, 4711},
      {"a minus is refused", "-5", nullptr, "5", true, 5},
      {"a lone plus holds no number", "+", nullptr, "+", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogNewCounter d(core.get(), nullptr);
    type(d.findChild<QLineEdit*>("lineEdit_new_name"), "Nails");
    auto* start = d.findChild<QLineEdit*>("lineEdit_start_value");
    type(start, c.typed);
    if (c.pasted) {
      QApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(start, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(start->text(), c.shown);
    EXPECT_EQ(ok(d)->isEnabled(), c.ok);
    QTest::mouseClick(ok(d), Qt::LeftButton);
    EXPECT_EQ(d.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    if (c.ok) {
      EXPECT_EQ(d.counter->get_start_value(), c.start);
    }
  }
}

TEST_F(CounterDialogs, OkMakesANewNamedGroupWithTheChosenSymbolColourAndStart) {
  fill_image();
  DialogNewCounter d(core.get(), nullptr);
  const ElementColor before = d.counter->get_color();
  type(d.findChild<QLineEdit*>("lineEdit_new_name"), "Nails");
  auto* symbol = d.findChild<QComboBox*>("comboBox_symbol");
  pick(symbol, 3);
  const ElementColor picked = StyleFixture::choose(*d.findChild<StyleWidget_Color*>("widget_color"), nullptr, 9);
  // The colour row changes only the pending colour.
  EXPECT_EQ(d.pending_color(), picked);
  EXPECT_EQ(d.counter->get_color(), before);
  EXPECT_FALSE(picked == before);
  type(d.findChild<QLineEdit*>("lineEdit_start_value"), "10");
  QTest::mouseClick(ok(d), Qt::LeftButton);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(group_of(d.counter), "2:Nails");
  EXPECT_EQ(d.counter->get_color(), picked);
  EXPECT_EQ(d.counter->get_start_value(), 10);
  // The fourth listed shape: circle, square, pentagon, star.
  EXPECT_EQ(d.counter->get_shape(), GCounter::kStar5);
}

TEST_F(CounterDialogs, AGroupsButtonAcceptsAtOnceWhateverTheFormHolds) {
  fill_image();
  struct Case {
    int button;
    const char* group;
  };
  const Case cases[] = {{0, "1:screw"}, {1, "1:nut"}, {3, "2:Bolts"}, {4, "2:Washers"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    DialogNewCounter d(core.get(), nullptr);
    type(d.findChild<QLineEdit*>("lineEdit_new_name"), "Nails");
    type(d.findChild<QLineEdit*>("lineEdit_start_value"), "77");
    QTest::mouseClick(d.group_buttons().at(c.button), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(group_of(d.counter), c.group);
    EXPECT_NE(d.counter->get_start_value(), 77);
  }
}

TEST_F(CounterDialogs, TheColourBindingOffersPlainColoursAndTellsItsListeners) {
  ElementColor pending;
  ColorInterfaceGCounter binding(&pending);
  int told = 0;
  const auto handle = binding.add_change_listener([&told] { ++told; });
  EXPECT_EQ(binding.get_extras(), 0u);
  EXPECT_EQ(binding.get_kind(), ColorKind_Custom);
  const ElementColor red = ElementColor::from_rgba(255, 0, 0, 255);
  binding.set_color(red);
  EXPECT_EQ(pending, red);
  EXPECT_EQ(binding.get_color(), red);
  EXPECT_EQ(told, 1);
  binding.set_kind(ColorKind_Automatic);
  EXPECT_EQ(binding.get_kind(), ColorKind_Custom);
  EXPECT_EQ(told, 1);
}

TEST_F(CounterDialogs, RenameSelectsTheCountersGroupAndEditsOnlyTypedNames) {
  fill_image();
  struct Case {
    const char* name;
    std::shared_ptr<GCounter> counter;
    int selected;
    const char* shown;
    bool editable;
  };
  const Case cases[] = {
      {"a template tag", screws[0], 0, "Screws", false},
      {"a named group", washer, 4, "Washers", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRenameCounter d(c.counter, nullptr);
    EXPECT_EQ(d.windowTitle(), "Rename counter");
    auto* combo = d.findChild<QComboBox*>("comboBox_existingTag");
    auto* name = d.findChild<QLineEdit*>("lineEdit_newName");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"Screws", "Nuts", "count", "Bolts", "Washers", "custom"}));
    EXPECT_EQ(combo->currentIndex(), c.selected);
    EXPECT_EQ(name->text(), c.shown);
    EXPECT_EQ(name->isEnabled(), c.editable);
    EXPECT_TRUE(d.findChild<QCheckBox*>("checkBox_renameAll")->isChecked());
    EXPECT_TRUE(ok(d)->isEnabled());
  }
}

TEST_F(CounterDialogs, ChoosingAnEntryShowsItsTextAndCustomNeedsAName) {
  fill_image();
  DialogRenameCounter d(screws[0], nullptr);
  auto* combo = d.findChild<QComboBox*>("comboBox_existingTag");
  auto* name = d.findChild<QLineEdit*>("lineEdit_newName");
  struct Case {
    int entry;
    const char* typed;  // null: nothing typed
    const char* shown;
    bool editable;
    bool ok;
  };
  const Case cases[] = {
      {1, nullptr, "Nuts", false, true},
      {3, nullptr, "Bolts", true, true},
      {5, nullptr, "", true, false},  // "custom" and an empty name
      {5, "Nails", "Nails", true, true},
      {3, "", "", true, false},  // a named group's name emptied
      {2, nullptr, "count", false, true},  // a template tag without a text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    pick(combo, c.entry);
    if (c.typed) type(name, c.typed);
    EXPECT_EQ(name->text(), c.shown);
    EXPECT_EQ(name->isEnabled(), c.editable);
    EXPECT_EQ(ok(d)->isEnabled(), c.ok);
  }
}

TEST_F(CounterDialogs, RenameMovesTheCounterOrItsWholeGroupAsOneStep) {
  struct Case {
    const char* name;
    int entry;
    const char* typed;  // null: nothing typed
    bool all;
    const char* bolt0;  // the groups afterwards
    const char* bolt1;
  };
  const Case cases[] = {
      {"into a template tag", 1, nullptr, true, "1:nut", "1:nut"},
      {"custom with a tag's text joins the tag", 5, "Nuts", true, "1:nut", "1:nut"},
      {"custom with a new name", 5, "Nails", true, "2:Nails", "2:Nails"},
      {"a named group renamed", 3, "Rivets", true, "2:Rivets", "2:Rivets"},
      {"into another named group", 4, nullptr, true, "2:Washers", "2:Washers"},
      {"only this counter", 5, "Nails", false, "2:Nails", "2:Bolts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core = std::make_shared<EditCore>();
    fill_image();
    DialogRenameCounter d(bolts[0], nullptr);
    d.show();
    pick(d.findChild<QComboBox*>("comboBox_existingTag"), c.entry);
    if (c.typed) type(d.findChild<QLineEdit*>("lineEdit_newName"), c.typed);
    if (!c.all) QTest::mouseClick(d.findChild<QCheckBox*>("checkBox_renameAll"), Qt::LeftButton);
    const int before = steps();
    QTest::mouseClick(ok(d), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(group_of(bolts[0]), c.bolt0);
    EXPECT_EQ(group_of(bolts[1]), c.bolt1);
    EXPECT_EQ(group_of(washer), "2:Washers");
    EXPECT_EQ(group_of(screws[0]), "1:screw");
    EXPECT_EQ(steps(), before + 1);
    core->undo();
    EXPECT_EQ(steps(), before);
  }
}

TEST_F(CounterDialogs, CancelChangesNothing) {
  fill_image();
  DialogRenameCounter d(bolts[0], nullptr);
  pick(d.findChild<QComboBox*>("comboBox_existingTag"), 0);
  const int before = steps();
  QTest::mouseClick(d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(group_of(bolts[0]), "2:Bolts");
  EXPECT_EQ(steps(), before);
}

}  // namespace CounterDialogsTest

// The value entry dialog: its two tabs, the typed text read on every
// keystroke, OK closing a reference's length only on a usable reading,
// Escape closing a reference without a change and asking about an
// incomplete value elsewhere, and the editor's one undo step per run.

#include <memory>
#include <string>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/valueentry/DimensionFormatWidget.h"
#include "desktop/valueentry/DimensionValueWidget.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/valueentry/ValueEntryDialog.h"
#include "desktop/valueentry/ValueEntryFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"

namespace {


// The shared core of the value entry's tests, with the reference's length at hand.
class ValueEntry : public ValueEntryCore {
 protected:
  std::shared_ptr<Dimension> length() const { return reference->get_main_label()->get_dimension(0); }
};

TEST_F(ValueEntry, FormAndTitle) {
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kReferenceFlags);
  EXPECT_EQ(dialog.windowTitle(), "Enter the dimension value");
  auto* edit = dialog.findChild<QLineEdit*>("lineEdit_inputText");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit, dialog.line_edit());
  EXPECT_EQ(edit->text(), "");  // nothing entered yet
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(buttons);
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
  auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Value");
  EXPECT_EQ(tabs->tabText(1), "Unit");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(tabs->widget(0)->isAncestorOf(edit));  // the entry field is on the "Value" tab
}

TEST_F(ValueEntry, OkClosesOnlyOnACompleteReading) {
  const double mm250 = value_of("250 mm");
  struct Case {
    std::string typed;
    bool red;
    bool closes;
    double expected;  // with closes
  };
  const Case cases[] = {
      {"250 mm", false, true, mm250},
      {"25 cm", false, true, mm250},
      {"0,25 m", false, true, mm250},
      {"5' 3\"", false, true, value_of("63 in")},
      {"12 c", false, false, 0},  // incomplete: "cm" may follow
      {"12,", false, false, 0},
      {"", false, false, 0},
      {"abc", true, false, 0},
      {"12 mm x", true, false, 0},
      // A reference's length is never 0, in any form.
      {"0", true, false, 0},
      {"0.0", true, false, 0},
      {"0 mm", true, false, 0},
      {"0' 0\"", true, false, 0},
  };
  for (const Case& c : cases) {
    auto fresh = std::make_shared<GFlatRef>();
    core->add_element(fresh);
    ValueEntryDialog dialog(nullptr, context, fresh->get_id(), 0, 0, kReferenceFlags);
    dialog.show();
    QTest::keyClicks(dialog.line_edit(), QString::fromStdString(c.typed));
    EXPECT_EQ(text_colour(dialog.line_edit()), c.red ? QColor(Qt::red) : QColor(Qt::black)) << c.typed;
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    const Dimension& d = *fresh->get_main_label()->get_dimension(0);
    EXPECT_EQ(dialog.isVisible(), !c.closes) << c.typed;
    if (c.closes) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(d.value_is_master()) << c.typed;  // the typed text is kept as the user gave it
      EXPECT_FALSE(d.value().undefined) << c.typed;
      EXPECT_NEAR(d.value().value, c.expected, 1e-7 * c.expected) << c.typed;  // unit factors are not exact
    } else {
      // Nothing applied that could make the plane singular; no free text either.
      EXPECT_TRUE(d.value().undefined || d.value().value > 0) << c.typed;
      EXPECT_FALSE(fresh->get_main_label()->is_text_mode()) << c.typed;
      EXPECT_FALSE(fresh->is_valid()) << c.typed;
    }
  }
}

TEST_F(ValueEntry, BareNumberTakesTheUnitShownSoFar) {
  DisplayedValue shown;
  shown.unit_class = UnitClass::Length;
  ASSERT_EQ(shown.set_decimal_text("2", Unit(BaseUnit::Meter)), 0);
  length()->set_displayed_value(shown);
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kReferenceFlags);
  dialog.show();
  EXPECT_NE(dialog.line_edit()->text(), "");  // the value so far
  dialog.line_edit()->selectAll();
  QTest::keyClicks(dialog.line_edit(), "3");
  QTest::keyClick(dialog.line_edit(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_NEAR(length()->value().value, value_of("3 m"), 1e-6);
}

TEST_F(ValueEntry, EscapeClosesAReferenceWithoutAChange) {
  for (bool close_button : {false, true}) {
    ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kReferenceFlags);
    dialog.show();
    const std::string before = length()->to_json_string();
    QTest::keyClicks(dialog.line_edit(), "250 mm");
    QTest::keyClicks(dialog.value_page()->prefix_edit(), "L=");
    EXPECT_NE(length()->to_json_string(), before);  // applied while typing
    if (close_button)
      dialog.close();
    else
      QTest::keyClick(dialog.line_edit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(length()->to_json_string(), before);
    EXPECT_TRUE(length()->value().undefined);
    EXPECT_EQ(reference->get_main_label()->get_prefix_text(), "");
  }
}

// Elsewhere Escape and the close button end like OK: an incomplete value asks.
TEST_F(ValueEntry, EscapeWithAnIncompleteValueAsks) {
  auto measure = std::make_shared<GMeasure>();
  core->add_element(measure);
  measure->set_point(0, GPoint(10, 50));
  measure->set_point(1, GPoint(100, 50));
  const auto label = std::dynamic_pointer_cast<Label_Dimension>(measure->get_label(0));
  ASSERT_TRUE(label);
  struct Case {
    bool close_button;
    QMessageBox::StandardButton answer;
    bool closes;
  };
  const Case cases[] = {{false, QMessageBox::No, false}, {false, QMessageBox::Yes, true},
                        {true, QMessageBox::No, false},  {true, QMessageBox::Yes, true}};
  for (const Case& c : cases) {
    label->set_text_mode(false);
    ValueEntryDialog dialog(nullptr, context, measure->get_id(), 0, 0, kMeasureFlags);
    dialog.show();
    dialog.line_edit()->clear();
    QTest::keyClicks(dialog.line_edit(), "12 c");
    MessageBoxAnswer answer(c.answer);
    if (c.close_button)
      dialog.close();
    else
      QTest::keyClick(dialog.line_edit(), Qt::Key_Escape);
    ASSERT_EQ(answer.boxes.size(), 1u);
    EXPECT_EQ(answer.boxes[0].text, "Invalid value, treat this as a text annotation?");
    EXPECT_EQ(dialog.isVisible(), !c.closes);
    if (c.closes) {
      EXPECT_TRUE(label->is_text_mode());
      EXPECT_EQ(label->get_free_text(), "12 c");
    }
  }
}

// A decimals change on the unit tab shows in the value field at once, and a
// value typed in another unit shows on the unit tab.
TEST_F(ValueEntry, TabsFollowEachOther) {
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kReferenceFlags);
  dialog.show();
  QTest::keyClicks(dialog.line_edit(), "25 cm");
  auto* unit = dialog.format_page()->findChild<QComboBox*>("comboBox_unit");
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->currentText(), "cm");
  dialog.line_edit()->selectAll();
  QTest::keyClicks(dialog.line_edit(), "250 mm");
  EXPECT_EQ(unit->currentText(), "mm");
  // A typed value keeps its text when only the decimals change; a computed
  // one shows them at once on both tabs.
  dialog.tabs()->setCurrentIndex(1);
  auto* decimals = dialog.format_page()->findChild<QComboBox*>("comboBox_decimalDigits");
  ASSERT_TRUE(decimals);
  decimals->setCurrentIndex(decimals->findText("3"));
  EXPECT_EQ(dialog.line_edit()->text(), "250 mm");
  QTest::keyClick(dialog.line_edit(), Qt::Key_Return);
  ASSERT_FALSE(dialog.isVisible());

  auto measure = std::make_shared<GMeasure>();
  core->add_element(measure);
  measure->set_point(0, GPoint(10, 50));
  measure->set_point(1, GPoint(48, 50));
  measure->set_reference_id(reference->get_id());
  ValueEntryDialog computed(nullptr, context, measure->get_id(), 0, 0, kMeasureFlags | (1u << 8));
  computed.show();
  auto* digits = computed.format_page()->findChild<QComboBox*>("comboBox_decimalDigits");
  auto* units = computed.format_page()->findChild<QComboBox*>("comboBox_unit");
  units->setCurrentIndex(units->findText("mm"));
  digits->setCurrentIndex(digits->findText("3"));
  EXPECT_EQ(computed.line_edit()->text(), "50.000 mm");
  EXPECT_EQ(computed.format_page()->value_field()->text(), "50.000 mm");
  digits->setCurrentIndex(digits->findText("1"));
  EXPECT_EQ(computed.line_edit()->text(), "50.0 mm");
}

// A reference that stores 0 (as a file may) measures nothing: a measure
// attached to it has no value and shows no number.
TEST_F(ValueEntry, StoredZeroLengthMeasuresNothing) {
  DimensionValue zero;
  zero.unit_class = UnitClass::Length;
  zero.undefined = false;
  length()->set_value(zero);
  EXPECT_FALSE(reference->is_valid());
  auto measure = std::make_shared<GMeasure>();
  core->add_element(measure);
  measure->set_reference_id(reference->get_id());
  measure->set_point(0, GPoint(10, 50));
  measure->set_point(1, GPoint(60, 50));
  const auto label = std::dynamic_pointer_cast<Label_Dimension>(measure->get_label(0));
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->get_dimension(0)->value().undefined);
  EXPECT_EQ(label->get_text().find_first_of("0123456789"), std::string::npos) << label->get_text();
}

// The editor's call: one undo step when the dialog changed the length, none otherwise.
TEST_F(ValueEntry, UIControlWrapsTheDialogInOneUndoStep) {
  QWidget canvas;
  EditCoreUIControl_QT control;
  control.attach(&canvas, core, nullptr);
  control.set_editcore_context(context);
  ModalAnswerer answerer;
  // Typed, then OK (which a usable reading passes), then Escape when the dialog is still open.
  auto type = [](const QString& text, bool ok) {
    return [text, ok](QWidget* w) {
      auto* dialog = qobject_cast<ValueEntryDialog*>(w);
      ASSERT_TRUE(dialog);
      dialog->line_edit()->selectAll();
      QTest::keyClicks(dialog->line_edit(), text);
      if (ok) QTest::keyClick(dialog->line_edit(), Qt::Key_Return);
      if (dialog->isVisible()) QTest::keyClick(dialog->line_edit(), Qt::Key_Escape);
    };
  };
  struct Case {
    QString typed;
    bool ok;
    int new_steps;
  };
  const Case cases[] = {
      {"abc", true, 0},
      {"", true, 0},
      {"0 mm", true, 0},
      {"250 mm", true, 1},
      {"1 m", true, 1},
      {"3 m", false, 0},  // applied while typing, then abandoned with Escape
  };
  for (const Case& c : cases) {
    const int before = steps();
    answerer.then(type(c.typed, c.ok));
    control.open_value_entry(reference->get_id(), 0, 0, kReferenceFlags);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(steps() - before, c.new_steps) << c.typed.toStdString();
  }
  EXPECT_NEAR(length()->value().value, value_of("1 m"), 1e-6);
  core->get_undo_history().undo();
  EXPECT_NEAR(core->get_element_by_id(reference->get_id())->get_label(0)->get_dimension(0)->value().value,
              value_of("250 mm"), 1e-6);

  // Names that bind no dimension open nothing: the answer queued for a dialog stays unused.
  answerer.then([](QWidget* w) { press_key(w, Qt::Key_Escape); });
  const int pending = answerer.pending();
  const int before = steps();
  control.open_value_entry(99999, 0, 0, kReferenceFlags);
  control.open_value_entry(reference->get_id(), 0, 2, kReferenceFlags);
  control.open_value_entry(reference->get_id(), 0, -1, kReferenceFlags);
  EXPECT_EQ(answerer.pending(), pending);
  EXPECT_EQ(steps(), before);
}

}  // namespace

// The value entry: the typed text read on every keystroke, OK closing only
// on a complete reading, Escape closing without a change, and the editor's
// undo step around the dialog.

#include <memory>
#include <string>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/dialogs/ValueEntryDialog.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"

namespace {

// The options word the flat reference asks with.
constexpr uint32_t kLengthOptions = 2u | (1u << 16);

// Gives each test a flat reference of its own, whose length is entered through dimension 0 of its
// main label. The tests rely on that length being undefined at the start.
class ValueEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    reference = std::make_shared<GFlatRef>();
    core->add_element(reference);
    reference->set_point(0, GPoint(10, 10));
    reference->set_point(1, GPoint(200, 10));
  }
  std::shared_ptr<Dimension> length() const { return reference->get_main_label()->get_dimension(0); }
  // The value of text read as a complete length, in base units.
  static double value_of(const std::string& text) {
    // Expected values go through the parser instead of being written as constants, so the tests do
    // not depend on the size of the base unit.
    DimensionInputParser parser(UnitClass::Length, true, {});
    parser.add_text(text);
    // A text that is not a complete length is reported with its wording, which points to a mistake
    // in the test's own table.
    EXPECT_EQ(parser.get_state(), DimensionInputParser::kComplete) << text;
    return parser.get_result().to_value().value;
  }
  // Read before and after an action; only the difference is checked.
  int steps() const { return core->get_undo_history().snapshot_count(); }

  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GFlatRef> reference;
};

// The dialog shows its reading by this colour: red for text that cannot become a length, black for
// a complete or still unfinished one.
QColor text_colour(QLineEdit* edit) { return edit->palette().color(QPalette::Text); }

TEST_F(ValueEntry, FormAndTitle) {
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kLengthOptions);
  EXPECT_EQ(dialog.objectName(), "ValueEntryDialog");
  EXPECT_EQ(dialog.windowTitle(), "Enter the dimension value");
  auto* edit = dialog.findChild<QLineEdit*>("lineEdit_inputText");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit, dialog.line_edit());
  EXPECT_EQ(edit->text(), "");  // nothing entered yet
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(buttons);
  // OK is the only button, so leaving without a value is done with Escape.
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
}

TEST_F(ValueEntry, OkClosesOnlyOnACompleteReading) {
  const double mm250 = value_of("250 mm");
  struct Case {
    std::string typed;
    bool red;
    bool closes;
    double expected;  // with closes
  };
  // The first three rows are one length in different spellings, with a comma as decimal sign in
  // "0,25 m". 5' 3" is 5 * 12 + 3 = 63 inches. Unfinished texts stay black like complete ones, but
  // OK must not close on them.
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
  };
  for (const Case& c : cases) {
    // A new element for each row: a length accepted in one row would otherwise be shown in the
    // next dialog, and the check for an undefined value would fail.
    auto fresh = std::make_shared<GFlatRef>();
    core->add_element(fresh);
    ValueEntryDialog dialog(nullptr, context, fresh->get_id(), 0, 0, kLengthOptions);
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
      // The tolerance grows with the expected value, so it is equally strict for short and long
      // lengths.
      EXPECT_NEAR(d.value().value, c.expected, 1e-7 * c.expected) << c.typed;  // unit factors are not exact
    } else {
      EXPECT_TRUE(d.value().undefined) << c.typed;
    }
  }
}

TEST_F(ValueEntry, BareNumberTakesTheUnitShownSoFar) {
  DisplayedValue shown;
  shown.unit_class = UnitClass::Length;
  // A return value of 0 means that the text was accepted.
  ASSERT_EQ(shown.set_decimal_text("2", Unit(BaseUnit::Meter)), 0);
  length()->set_displayed_value(shown);
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kLengthOptions);
  dialog.show();
  EXPECT_NE(dialog.line_edit()->text(), "");  // the value so far
  // The field opens with the 2 m set above; selecting it lets the "3" replace that text.
  dialog.line_edit()->selectAll();
  QTest::keyClicks(dialog.line_edit(), "3");
  QTest::keyClick(dialog.line_edit(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  // The bare "3" is read as 3 m because the value shown before was in metres.
  EXPECT_NEAR(length()->value().value, value_of("3 m"), 1e-6);
}

TEST_F(ValueEntry, EscapeClosesWithoutAChange) {
  ValueEntryDialog dialog(nullptr, context, reference->get_id(), 0, 0, kLengthOptions);
  dialog.show();
  // A complete length is typed on purpose, so that Escape alone is the reason why nothing is
  // stored.
  QTest::keyClicks(dialog.line_edit(), "250 mm");
  QTest::keyClick(dialog.line_edit(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(length()->value().undefined);
}

// The editor's call: one undo step when the dialog changed the length, none otherwise.
TEST_F(ValueEntry, UIControlWrapsTheDialogInOneUndoStep) {
  QWidget canvas;
  EditCoreUIControl_QT control;
  control.attach(&canvas, core, nullptr);
  control.set_editcore_context(context);
  ModalAnswerer answerer;
  // Builds the answer for one dialog. Text and flag are captured by value, since the answer runs
  // after this call has returned.
  auto type = [](const QString& text, bool escape_after) {
    return [text, escape_after](QWidget* w) {
      auto* dialog = qobject_cast<ValueEntryDialog*>(w);
      ASSERT_TRUE(dialog);
      // Nothing is selected first: in the last row the field already holds the earlier 250 mm, and
      // the expected 1 m shows that typing replaces it.
      QTest::keyClicks(dialog->line_edit(), text);
      QTest::keyClick(dialog->line_edit(), Qt::Key_Return);
      // For a text that Return does not accept the dialog stays open; Escape must then close it,
      // or open_value_entry would not return.
      if (escape_after) {
        EXPECT_TRUE(dialog->isVisible()) << text.toStdString();
        QTest::keyClick(dialog->line_edit(), Qt::Key_Escape);
      }
    };
  };
  struct Case {
    QString typed;
    bool escape_after;
    int new_steps;
  };
  // All rows work on the same reference, so the two accepted lengths leave two steps, and the undo
  // below goes from 1 m back to 250 mm.
  const Case cases[] = {
      {"abc", true, 0},
      {"", true, 0},
      {"250 mm", false, 1},
      {"1 m", false, 1},
  };
  for (const Case& c : cases) {
    const int before = steps();
    answerer.then(type(c.typed, c.escape_after));
    control.open_value_entry(reference->get_id(), 0, 0, kLengthOptions);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(steps() - before, c.new_steps) << c.typed.toStdString();
  }
  EXPECT_NEAR(length()->value().value, value_of("1 m"), 1e-6);
  core->get_undo_history().undo();
  // Looked up by id and not through reference, so the check reads the element that the core holds
  // after the undo.
  EXPECT_NEAR(core->get_element_by_id(reference->get_id())->get_label(0)->get_dimension(0)->value().value,
              value_of("250 mm"), 1e-6);

  // An element that is gone opens nothing: the answer queued for a dialog stays unused.
  answerer.then([](QWidget* w) { press_key(w, Qt::Key_Escape); });
  const int pending = answerer.pending();
  control.open_value_entry(99999, 0, 0, kLengthOptions);
  EXPECT_EQ(answerer.pending(), pending);
}

}  // namespace

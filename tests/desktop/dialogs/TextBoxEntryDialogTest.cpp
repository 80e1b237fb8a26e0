// The interim text box entry: the field starts with the box's text, OK sets
// the typed text, Cancel leaves it, and the editor's call wraps the dialog
// in one undo step recorded only on a change.

#include <memory>
#include <string>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/dialogs/TextBoxEntryDialog.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/support/TestPreferences.h"

namespace text_box_entry_dialog_test {

class TextBoxEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    box = std::make_shared<GText>();
    core->add_element(box);
    box->set_point(GText::kPointCenter, GPoint(100, 100));
    // The text the dialog must start with; FormAndTitle checks it.
    box->set_text("before");
  }
  // Tests compare two readings of this count, so steps recorded during SetUp do not matter.
  int steps() const { return core->get_undo_history().snapshot_count(); }

  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GText> box;
};

TEST_F(TextBoxEntry, FormAndTitle) {
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  EXPECT_EQ(dialog.objectName(), "TextBoxEntryDialog");
  EXPECT_EQ(dialog.windowTitle(), "Text box");
  auto* edit = dialog.findChild<QPlainTextEdit*>("plainTextEdit_text");
  ASSERT_TRUE(edit);
  // The accessor must give the form's own field, since the next test types through text_edit().
  EXPECT_EQ(edit, dialog.text_edit());
  EXPECT_EQ(edit->toPlainText(), "before");
}

TEST_F(TextBoxEntry, TheUIControlSetsTheTextAsOneStep) {
  QWidget canvas;
  EditCoreUIControl_QT control;
  control.attach(&canvas, core, nullptr);
  control.set_editcore_context(context);
  ModalAnswerer answerer;
  struct Case {
    QString typed;
    bool ok;
    std::string text;
    int new_steps;
  };
  // The rows build on each other: the first sets "typed text", the second must leave it after
  // Cancel, and the third presses OK on the unchanged text, which must not add a step.
  const Case cases[] = {
      {"typed text", true, "typed text", 1},
      {"not taken", false, "typed text", 0},
      {"", true, "typed text", 0},
  };
  for (const Case& c : cases) {
    const int before = steps();
    // Queued first, because open_text_entry returns only after the dialog has closed.
    answerer.then([&](QWidget* w) {
      auto* dialog = qobject_cast<TextBoxEntryDialog*>(w);
      ASSERT_TRUE(dialog);
      // An empty typed string means that the field is left alone, not that it is cleared.
      if (!c.typed.isEmpty()) {
        // Selecting everything makes the typed keys replace the old text instead of adding to it.
        dialog->text_edit()->selectAll();
        QTest::keyClicks(dialog->text_edit(), c.typed);
      }
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_TRUE(buttons);
      buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    control.open_text_entry(box->get_id());
    // Zero pending answers shows that a dialog really opened and used the queued one.
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(box->get_text(), c.text) << c.typed.toStdString();
    EXPECT_EQ(steps() - before, c.new_steps) << c.typed.toStdString();
  }
  // An unknown element opens nothing.
  answerer.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  control.open_text_entry(99999);
  // The answer is still waiting because no dialog came up to take it.
  EXPECT_EQ(answerer.pending(), 1);
}

}  // namespace text_box_entry_dialog_test

// The help dialog of script expressions: its form, the help as rich text,
// and OK closing it.

#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/support/EnglishTexts.h"
#include "library/script/ScriptDescription.h"
#include "library/script/ScriptHelp.h"

namespace dialog_string_script_expr_info_test {

// The help scrolls above the one OK button, wrapped and pushed to the top.
TEST(Dialog_StringScriptExpr_Info, TheFormHasItsTitleScrollingHelpAndOneButton) {
  // The description is not set here, so this also fixes the state before set_description: an empty
  // label in a complete form.
  ScopedEnglishTexts texts;
  Dialog_StringScriptExpr_Info dialog;
  EXPECT_EQ(dialog.windowTitle(), "String Expression Documentation");
  auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget(), dialog.scroll_area());
  EXPECT_EQ(layout->itemAt(1)->widget(), dialog.button_box());
  // With a resizable widget the contents follow the width of the scroll area, which lets the
  // wrapped label use the room there is.
  EXPECT_TRUE(dialog.scroll_area()->widgetResizable());
  QWidget* contents = dialog.scroll_area()->widget();
  ASSERT_NE(contents, nullptr);
  auto* inner = qobject_cast<QVBoxLayout*>(contents->layout());
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->count(), 2);
  EXPECT_EQ(inner->itemAt(0)->widget(), dialog.label());
  // The spacer takes the spare height below the label; without it a short help text would not stay
  // at the top.
  ASSERT_NE(inner->itemAt(1)->spacerItem(), nullptr);
  EXPECT_TRUE(inner->itemAt(1)->expandingDirections() & Qt::Vertical);
  EXPECT_TRUE(dialog.label()->wordWrap());
  EXPECT_TRUE(dialog.label()->text().isEmpty());
  EXPECT_EQ(dialog.button_box()->standardButtons(), QDialogButtonBox::Ok);
}

TEST(Dialog_StringScriptExpr_Info, TheHelpShowsAsRichTextAndOkCloses) {
  ScopedEnglishTexts texts;
  // One root serves both sides: the dialog renders it, and make_script_help_html gives the text to
  // compare with.
  ScriptDescriptionRoot root = make_script_root_description();
  std::string folder_help;
  add_folder_script_description(root, folder_help);
  add_now_script_description(root);
  Dialog_StringScriptExpr_Info dialog;
  dialog.set_description(root);
  EXPECT_EQ(dialog.label()->textFormat(), Qt::RichText);
  EXPECT_EQ(dialog.label()->text().toStdString(), make_script_help_html(root));
  // The comparison above would pass even if the generator's output were wrong, so a literal piece
  // of the help is checked too.
  EXPECT_TRUE(dialog.label()->text().contains("<b>Allowed top level variables:</b><br>- folder (folder) : "));

  dialog.show();
  ASSERT_TRUE(dialog.isVisible());
  QPushButton* ok = dialog.button_box()->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // The result is checked as well as the visibility, since a rejected dialog would be hidden just
  // the same.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace dialog_string_script_expr_info_test

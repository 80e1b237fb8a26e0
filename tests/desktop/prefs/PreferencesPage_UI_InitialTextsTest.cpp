#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"
#include "desktop/prefs/PreferencesPage_UI_InitialTexts.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/script/ScriptObject_Description_KeyValuePairs.h"

namespace preferences_page_ui_initial_texts_test {

using Page = PreferencesPage_UI_InitialTexts;

class InitialTextsPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  static Page* open(QtDialogPreferences& dialog) {
    dialog.show_section(19);
    return dynamic_cast<Page*>(dialog.page_of(19));
  }
  CorePrefs_EntityInitialization& group() { return prefs->entity_initialization_prefs(); }
  std::string title(int32_t kind, TriBool file_name) {
    return group().get_image_title_expr({kind, file_name, TriBool::True}, false);
  }
  bool is_set(int32_t kind, TriBool file_name) {
    return group().is_image_title_expr_set({kind, file_name, TriBool::True});
  }
  static void retype(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  std::string stored_text() { return decoded_file_text(sandbox.file("preferences.cfg")); }
};

TEST_F(InitialTextsPage, TheDefaultsInEnglish) {
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title_field(Page::NewImage)->text(), "{filename.stem}");
  EXPECT_EQ(page->title_field(Page::NewCanvas)->text(), "new canvas");
  EXPECT_EQ(page->title_field(Page::NewPdfImport)->text(), "{filename.stem}, page {page}");
  EXPECT_EQ(page->title_field(Page::NewFolder)->text(), "new folder");
  for (Page::Group g : {Page::NewImage, Page::NewCanvas, Page::NewPdfImport, Page::NewFolder}) {
    EXPECT_EQ(page->notes_text(g), "");
    EXPECT_EQ(page->info_button(g)->text(), "Info");
  }
  const char* groups[] = {"New image", "New canvas", "New PDF page import", "New folder"};
  const char* names[] = {"groupBox_newImage", "groupBox_newCanvas", "groupBox_newPdfImport", "groupBox_newFolder"};
  for (int i = 0; i < 4; ++i) {
    auto* box = page->findChild<QWidget*>(names[i]);
    ASSERT_NE(box, nullptr) << names[i];
    EXPECT_EQ(box->property("title").toString(), groups[i]);
  }
  EXPECT_EQ(page->findChild<QWidget*>("label_newImageTitle")->property("text").toString(), "Title");
  EXPECT_EQ(page->findChild<QWidget*>("label_newFolderNotes")->property("text").toString(), "Notes");
}

TEST_F(InitialTextsPage, ApplyingUntouchedMakesTheShownDefaultsTheUsersOwn) {
  QtDialogPreferences dialog(nullptr);
  open(dialog);
  dialog.show_section(8);
  EXPECT_TRUE(is_set(kNewImageFromImportedFile, TriBool::True));
  EXPECT_TRUE(is_set(kNewImageFromImportedFile, TriBool::False));
  EXPECT_EQ(title(kNewImageFromImportedFile, TriBool::False), "{filename.stem}");
  EXPECT_TRUE(is_set(kNewImageCanvas, TriBool::False));
  EXPECT_EQ(group().get_folder_title_expr(true), "new folder");
  const nlohmann::json stored =
      nlohmann::json::parse(stored_text()).at("preferences").at("entity-initialization");
  EXPECT_EQ(stored.at("new-image-title-expr-import-without-filename"), "{filename.stem}");
  EXPECT_EQ(stored.at("new-image-title-expr-new-canvas"), "new canvas");
  EXPECT_EQ(stored.at("new-folder-title-expr"), "new folder");
}

TEST_F(InitialTextsPage, TheVariantsEachTitleWrites) {
  struct Case {
    const char* what;
    Page::Group group;
    const char* typed;
    std::string with_name, without_name;  // the titles afterwards of the two variants
    bool with_set, without_set;
  };
  const Case cases[] = {
      {"image", Page::NewImage, "{now}", "{now}", "{now}", true, true},
      {"image cleared", Page::NewImage, "", "{filename.stem}", "imported {now}", false, false},
      {"pdf page", Page::NewPdfImport, "p{page}", "p{page}", "PDF import, page {page}", true, false},
      {"pdf page cleared", Page::NewPdfImport, "", "{filename.stem}, page {page}", "PDF import, page {page}", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t kind : {kNewImageFromImportedFile, kNewImageFromPdfPage})
      for (TriBool name : {TriBool::True, TriBool::False}) group().set_image_title_expr({kind, name, TriBool::True}, "");
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    retype(page->title_field(c.group), c.typed);
    dialog.accept();
    const int32_t kind = c.group == Page::NewImage ? kNewImageFromImportedFile : kNewImageFromPdfPage;
    EXPECT_EQ(title(kind, TriBool::True), c.with_name);
    EXPECT_EQ(title(kind, TriBool::False), c.without_name);
    EXPECT_EQ(is_set(kind, TriBool::True), c.with_set);
    EXPECT_EQ(is_set(kind, TriBool::False), c.without_set);
  }
}

TEST_F(InitialTextsPage, NotesAndTheFolderAreStoredAsTyped) {
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  page->set_notes_text(Page::NewImage, "first\nsecond");
  page->set_notes_text(Page::NewPdfImport, "<b>page</b> {page}");
  retype(page->title_field(Page::NewFolder), "");
  page->set_notes_text(Page::NewFolder, "made {now}");
  dialog.accept();
  EXPECT_EQ(group().get_image_notes_expr(kNewImageFromImportedFile), "first\nsecond");
  EXPECT_EQ(group().get_image_notes_expr(kNewImageCanvas), "");
  EXPECT_EQ(group().get_image_notes_expr(kNewImageFromPdfPage), "<b>page</b> {page}");
  EXPECT_EQ(group().get_folder_title_expr(true), "");
  EXPECT_EQ(group().get_folder_title_expr(false), "new folder");
  EXPECT_EQ(group().folder_notes, "made {now}");
  // A second page shows what was stored.
  QtDialogPreferences again(nullptr);
  Page* shown = open(again);
  EXPECT_EQ(shown->notes_text(Page::NewImage), "first\nsecond");
  EXPECT_EQ(shown->notes_text(Page::NewPdfImport), "<b>page</b> {page}");
}

// The description keeps its members in byte-wise name order, so the new
// image's help lists "exif" before "filename".
TEST_F(InitialTextsPage, EachInfoButtonDescribesItsVariables) {
  struct Case {
    Page::Group group;
    std::vector<std::string> members;
  };
  const Case cases[] = {
      {Page::NewImage, {"exif", "filename", "folder", "now"}},
      {Page::NewCanvas, {"folder", "now"}},
      {Page::NewPdfImport, {"filename", "folder", "now", "page"}},
      {Page::NewFolder, {"folder", "now"}},
  };
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members.size());
    EXPECT_EQ(Page::description_of(c.group)->get_member_names(), c.members);
    ModalAnswerer answerer;
    QString shown;
    answerer.then([&](QWidget* w) {
      auto* info = dynamic_cast<Dialog_StringScriptExpr_Info*>(w);
      ASSERT_NE(info, nullptr);
      shown = info->label()->text();
      EXPECT_EQ(info->parentWidget(), nullptr);
      press_key(info, Qt::Key_Escape);
    });
    QTest::mouseClick(page->info_button(c.group), Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1);
    // The generated help names every member of the group's root.
    for (const std::string& member : c.members)
      EXPECT_TRUE(shown.contains(QString::fromStdString(member))) << member;
  }
}

TEST_F(InitialTextsPage, AFailedSaveIsShown) {
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  expect_failed_preferences_save_shown([page] { page->apply(); });
}

}  // namespace preferences_page_ui_initial_texts_test

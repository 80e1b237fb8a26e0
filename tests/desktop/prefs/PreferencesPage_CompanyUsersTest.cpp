#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_CompanyUsers.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_Company.h"

namespace preferences_page_company_users_test {

class CompanyUsersPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    std::vector<CompanyUser> users = group().get_users();
    for (const char* id : {"anna", "ben"}) {
      CompanyUser user;
      user.id = id;
      user.full_name = std::string(id) + " full";
      users.push_back(user);
    }
    users.back().access_all_images = true;
    group().set_users(users);
  }
  JsonPrefs_Company& group() { return static_cast<JsonPrefs_Company&>(prefs->company_prefs()); }
  PreferencesPage_CompanyUsers* open(QtDialogPreferences& dialog) {
    dialog.show_section(24);
    dialog.show();
    QApplication::setActiveWindow(&dialog);  // focus moves as it does for the user
    return dynamic_cast<PreferencesPage_CompanyUsers*>(dialog.page_of(24));
  }
  static QStringList column(PreferencesPage_CompanyUsers* page, int c) {
    QStringList texts;
    for (int i = 0; i < page->table()->rowCount(); ++i) texts << page->table()->item(i, c)->text();
    return texts;
  }
  static std::vector<std::string> ids(const std::vector<CompanyUser>& users) {
    std::vector<std::string> out;
    for (const CompanyUser& u : users) out.push_back(u.id);
    return out;
  }
  static void select(PreferencesPage_CompanyUsers* page, int row) {
    page->table()->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  nlohmann::json stored_company() {
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    return file["preferences"]["company"];
  }
};

TEST_F(CompanyUsersPage, TheBuiltInUsersComeFirstAndCannotBeEdited) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_CompanyUsers* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(column(page, 0), (QStringList{"admin", "nobody", "anybody", "anna", "ben"}));
  EXPECT_EQ(column(page, 1), (QStringList{"Administrator", "No user", "Anybody", "anna full", "ben full"}));
  EXPECT_EQ(page->table()->horizontalHeaderItem(0)->text(), "User ID");
  EXPECT_EQ(page->table()->horizontalHeaderItem(1)->text(), "Full name");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(page->table()->item(row, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(page->table()->item(3, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(page->remove_button()->isEnabled());
  EXPECT_TRUE(page->add_button()->isEnabled());
  select(page, 1);
  EXPECT_FALSE(page->user_id_edit()->isEnabled());
  EXPECT_FALSE(page->full_name_edit()->isEnabled());
  EXPECT_FALSE(page->remove_button()->isEnabled());
  EXPECT_EQ(page->user_id_edit()->text(), "nobody");
  select(page, 4);
  EXPECT_TRUE(page->user_id_edit()->isEnabled());
  EXPECT_TRUE(page->remove_button()->isEnabled());
  EXPECT_EQ(page->full_name_edit()->text(), "ben full");
  const QStringList choices{"Replace original permissions with folder permissions",
                            "Add folder permissions to original permissions", "Keep original permissions", "Ask user"};
  ASSERT_EQ(page->move_handling()->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page->move_handling()->itemText(i), choices[i]);
  EXPECT_EQ(page->move_handling()->currentText(), "Ask user");
  EXPECT_EQ(page->top_level_users_edit()->toolTip(),
            "Comma separated list of users that will have access rights for new top-level directories.");
}

TEST_F(CompanyUsersPage, AddTwiceGivesTwoNewUsersTheSecondSelected) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_CompanyUsers* page = open(dialog);
  QTest::mouseClick(page->add_button(), Qt::LeftButton);
  QTest::mouseClick(page->add_button(), Qt::LeftButton);
  EXPECT_EQ(ids(page->working_users()),
            (std::vector<std::string>{"admin", "nobody", "anybody", "anna", "ben", "new-user", "new-user"}));
  EXPECT_EQ(page->table()->currentRow(), 6);
  EXPECT_EQ(page->user_id_edit()->text(), "new-user");
  EXPECT_EQ(page->full_name_edit()->text(), "");
  EXPECT_TRUE(page->user_id_edit()->isEnabled());
  EXPECT_EQ(ids(group().get_users()), (std::vector<std::string>{"admin", "nobody", "anybody", "anna", "ben"}));
}

TEST_F(CompanyUsersPage, RemovingTheSelectedRowsKeepsTheOthersWhole) {
  std::vector<CompanyUser> users = group().get_users();
  CompanyUser carl;
  carl.id = "carl";
  carl.full_name = "Carl";
  carl.may_modify_user_list = true;
  users.push_back(carl);
  group().set_users(users);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_CompanyUsers* page = open(dialog);
  select(page, 3);
  page->table()->selectionModel()->select(page->table()->model()->index(5, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  EXPECT_EQ(ids(page->working_users()), (std::vector<std::string>{"admin", "nobody", "anybody", "ben"}));
  EXPECT_EQ(column(page, 0), (QStringList{"admin", "nobody", "anybody", "ben"}));
  EXPECT_TRUE(page->working_users()[3].access_all_images);
  EXPECT_EQ(page->working_users()[3].full_name, "ben full");
  EXPECT_TRUE(page->table()->selectedItems().isEmpty());
}

TEST_F(CompanyUsersPage, TypingChangesTheRowAtEveryKeystrokeAndApplyStoresIt) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_CompanyUsers* page = open(dialog);
  select(page, 3);
  page->user_id_edit()->setFocus();
  page->user_id_edit()->selectAll();
  QTest::keyClick(page->user_id_edit(), Qt::Key_Backspace);
  QTest::keyClick(page->user_id_edit(), 'z');
  EXPECT_EQ(page->table()->item(3, 0)->text(), "z");
  EXPECT_EQ(page->working_users()[3].id, "z");
  QTest::keyClick(page->user_id_edit(), 'o');
  EXPECT_EQ(page->table()->item(3, 0)->text(), "zo");
  type(page->full_name_edit(), "Zoe Z");
  EXPECT_EQ(page->table()->item(3, 1)->text(), "Zoe Z");
  EXPECT_EQ(page->working_users()[3].full_name, "Zoe Z");
  // Editing in the table shows in the edits.
  page->table()->item(4, 1)->setText("Ben B");
  EXPECT_EQ(page->working_users()[4].full_name, "Ben B");
  EXPECT_EQ(page->full_name_edit()->text(), "Ben B");
  dialog.show_section(6);  // leaving applies
  const nlohmann::json users = stored_company().at("users");
  ASSERT_EQ(users.size(), 2u);  // the built-in users are never stored
  EXPECT_EQ(users.at(0).at("id"), "zo");
  EXPECT_EQ(users.at(0).at("full-name"), "Zoe Z");
  EXPECT_EQ(users.at(1).at("full-name"), "Ben B");
  EXPECT_EQ(users.at(1).at("access-all-images"), true);
}

TEST_F(CompanyUsersPage, TopLevelUsersAreTrimmedAndShownJoined) {
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_CompanyUsers* page = open(dialog);
    type(page->top_level_users_edit(), "  anna ,ben  ");
    QTest::keyClick(page->top_level_users_edit(), Qt::Key_Return);
    page->apply();
  }
  EXPECT_EQ(group().top_level_directory_users, (std::vector<std::string>{"anna", "ben"}));
  EXPECT_EQ(stored_company().at("top-level-directory-users"), nlohmann::json::array({"anna", "ben"}));
  QtDialogPreferences dialog(nullptr);
  EXPECT_EQ(open(dialog)->top_level_users_edit()->text(), "anna, ben");
}

TEST_F(CompanyUsersPage, AnEmptyTopLevelItemIsShownAndApplyKeepsTheOldListButSavesTheRest) {
  group().top_level_directory_users = {"anna"};
  for (const char* text : {"anna, ben,", "anna,  ,ben"}) {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_CompanyUsers* page = open(dialog);
    page->move_handling()->setCurrentIndex(2);
    QString message;
    ModalAnswerer answerer;
    // One answer more than boxes are wanted, so that an extra box is counted, not waited for.
    for (int i = 0; i < 3; ++i)
      answerer.then([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) message = box->text();
        press_key(w, Qt::Key_Escape);
      });
    type(page->top_level_users_edit(), text);
    QTest::keyClick(page->top_level_users_edit(), Qt::Key_Tab);  // Return would also press OK
    EXPECT_EQ(answerer.answered(), 1) << text;
    EXPECT_TRUE(message.contains("Empty item in list.")) << message.toStdString();
    page->apply();
    EXPECT_EQ(answerer.answered(), 2) << text;
    EXPECT_EQ(group().top_level_directory_users, (std::vector<std::string>{"anna"})) << text;
    EXPECT_EQ(group().adapt_access_when_moving_in_folder, AdaptAccessMode::Keep);
    const nlohmann::json company = stored_company();
    EXPECT_EQ(company.at("adapt-access-when-moving-in-folder"), "keep");
    EXPECT_EQ(company.at("users").size(), 2u);
    EXPECT_EQ(company.at("top-level-directory-users"), nlohmann::json::array({"anna"}));
  }
}

TEST_F(CompanyUsersPage, TheMoveChoiceIsStoredByName) {
  const std::vector<std::pair<AdaptAccessMode, const char*>> choices{
      {AdaptAccessMode::Replace, "replace"}, {AdaptAccessMode::Add, "add"},
      {AdaptAccessMode::Keep, "keep"}, {AdaptAccessMode::Ask, "ask"}};
  for (int i = 0; i < 4; ++i) {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_CompanyUsers* page = open(dialog);
    page->move_handling()->setCurrentIndex(i);
    page->apply();
    EXPECT_EQ(group().adapt_access_when_moving_in_folder, choices[static_cast<size_t>(i)].first);
    EXPECT_EQ(stored_company().at("adapt-access-when-moving-in-folder"), choices[static_cast<size_t>(i)].second);
  }
}

TEST_F(CompanyUsersPage, CancelWithoutLeavingStoresNothing) {
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_CompanyUsers* page = open(dialog);
    QTest::mouseClick(page->add_button(), Qt::LeftButton);
    dialog.reject();
  }
  EXPECT_EQ(group().get_users().size(), 5u);
  EXPECT_TRUE(stored_company().is_null());
}

TEST_F(CompanyUsersPage, AFailedSaveIsShown) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_CompanyUsers* page = open(dialog);
  expect_failed_preferences_save_shown([page] { page->apply(); });
}

}  // namespace preferences_page_company_users_test

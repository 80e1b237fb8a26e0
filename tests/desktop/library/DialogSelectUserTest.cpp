#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "LibraryFixture.h"
#include "desktop/library/DialogSelectUser.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/CorePrefs_Company.h"

namespace DialogSelectUserTest {

using Ids = std::vector<std::string>;

class DialogSelectUserFixture : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    std::vector<CompanyUser> users = CorePrefs_Company::builtin_users();
    users.push_back({"u1", "Ann"});
    users.push_back({"u2", "Bo"});
    users.push_back({"u3", "Ann"});
    users.push_back({"u10", "Cara"});
    prefs->company_prefs().set_users(users);
  }
  static QListWidget* list_of(QWidget* dialog) { return dialog->findChild<QListWidget*>("listWidget_users"); }
  static QStringList names_of(QWidget* dialog) {
    QStringList names;
    QListWidget* list = list_of(dialog);
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  // Clicks row, with modifiers, as the user does in the list.
  static void click_row(QWidget* dialog, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListWidget* list = list_of(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
  }
  static void click_button(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which), Qt::LeftButton);
  }
};

struct OfferCase {
  const char* name;
  std::vector<CompanyUser> stored;  // after the built-in roles
  Ids excluded;
  QStringList offered;
};

TEST_F(DialogSelectUserFixture, OffersTheCompanyUsersButTheRolesAndTheExcludedInStoredOrder) {
  const std::vector<OfferCase> cases = {
      {"only the roles", {}, {}, {}},
      {"nothing excluded", {{"u1", "Ann"}, {"u2", "Bo"}}, {}, {"Ann", "Bo"}},
      // Excluded ids are matched by id, whatever name the caller shows for them.
      {"excluded by id", {{"u1", "Ann"}, {"u2", "Bo"}, {"u3", "Cy"}}, {"u2", "Bo", "admin"}, {"Ann", "Cy"}},
      {"an id is no prefix", {{"u1", "Ann"}, {"u10", "Cara"}}, {"u1"}, {"Cara"}},
      {"the same name twice", {{"u1", "Ann"}, {"u3", "Ann"}}, {}, {"Ann", "Ann"}},
      {"a stored user that is not a role by id alone", {{"nobody2", "No body"}}, {}, {"No body"}},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CompanyUser> users = CorePrefs_Company::builtin_users();
    users.insert(users.end(), c.stored.begin(), c.stored.end());
    prefs->company_prefs().set_users(users);
    DialogSelectUser dialog(c.excluded, nullptr);
    EXPECT_EQ(names_of(&dialog), c.offered);
    EXPECT_TRUE(dialog.get_selected_users().empty());
  }
}

TEST_F(DialogSelectUserFixture, ShowsItsTitleAndExtendedSelection) {
  DialogSelectUser dialog({}, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Select users ...");
  EXPECT_EQ(list_of(&dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);
}

struct AnswerCase {
  const char* name;
  std::function<void(QWidget*)> answer;
  int result;
  Ids selected;
};

TEST_F(DialogSelectUserFixture, ReturnsTheChosenIdsByHowTheDialogWasClosed) {
  // The list offers Ann (u1), Bo (u2), Ann (u3), Cara (u10).
  const std::vector<AnswerCase> cases = {
      {"OK with nothing selected", [](QWidget* d) { click_button(d, QDialogButtonBox::Ok); }, 1, {}},
      {"one row and OK",
       [](QWidget* d) {
         click_row(d, 1);
         click_button(d, QDialogButtonBox::Ok);
       },
       1,
       {"u2"}},
      {"both users of the same name",
       [](QWidget* d) {
         click_row(d, 0);
         click_row(d, 2, Qt::ControlModifier);
         click_button(d, QDialogButtonBox::Ok);
       },
       1,
       {"u1", "u3"}},
      {"a range by Shift-click",
       [](QWidget* d) {
         click_row(d, 1);
         click_row(d, 3, Qt::ShiftModifier);
         click_button(d, QDialogButtonBox::Ok);
       },
       1,
       {"u2", "u3", "u10"}},
      {"a double-click",
       [](QWidget* d) {
         QListWidget* list = list_of(d);
         const QPoint at = list->visualItemRect(list->item(3)).center();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
       },
       1,
       {"u10"}},
      {"Cancel",
       [](QWidget* d) {
         click_row(d, 1);
         click_button(d, QDialogButtonBox::Cancel);
       },
       0,
       {"u2"}},
      {"Escape",
       [](QWidget* d) {
         click_row(d, 1);
         press_key(d, Qt::Key_Escape);
       },
       0,
       {"u2"}},
      {"the close button",
       [](QWidget* d) {
         click_row(d, 1);
         d->close();
       },
       0,
       {"u2"}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogSelectUser dialog({}, nullptr);
    ModalAnswerer answerer;
    answerer.then(c.answer);
    EXPECT_EQ(dialog.exec(), c.result);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(dialog.get_selected_users(), c.selected);
  }
}

TEST_F(DialogSelectUserFixture, KeepsItsOwnCopyOfTheUsers) {
  DialogSelectUser dialog({"u1"}, nullptr);
  prefs->company_prefs().set_users(CorePrefs_Company::builtin_users());
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    click_row(d, 0);
    click_button(d, QDialogButtonBox::Ok);
  });
  ASSERT_EQ(dialog.exec(), 1);
  EXPECT_EQ(dialog.get_selected_users(), (Ids{"u2"}));
}

}  // namespace DialogSelectUserTest

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "base/network/NetworkAccess.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/FakeOAuthServices.h"
#include "desktop/cloud/Dialog_CloudServerLogin_OAuth.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/SecurePreferences.h"
#include "library/support/FakeSecurePreferences.h"
#include "support/QtSpin.h"

namespace Dialog_CloudServerLogin_OAuthTest {

// Hands out one OneDrive storage on the fakes' endpoints for the OneDrive type.
class FakesFactory : public RemoteStorageFactory {
 public:
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    return type == CloudServerType::OneDrive ? onedrive : nullptr;
  }
  std::shared_ptr<RemoteStorage> onedrive;
};

// What one message box showed.
struct SeenBox {
  bool shown = false;
  QString text;
  QString informative;
};

class OAuthLogin : public testing::Test {
 protected:
  void SetUp() override {
    register_meta_types();
    if (!network_access_manager) create_network_access_manager();
    set_secure_preferences(&store);
    ASSERT_TRUE(fakes.running());
    factory.onedrive = RemoteStorage_OneDrive::create_for_service(fakes.config("msgraph"));
    before = RemoteStorageFactory::get_instance();
    RemoteStorageFactory::set_instance(&factory);
  }
  void TearDown() override {
    RemoteStorageFactory::set_instance(before);
    factory.onedrive.reset();
    set_secure_preferences(nullptr);
  }
  static QPushButton* login_button(QWidget* dialog) { return dialog->findChild<QPushButton*>("button_login"); }
  // Queues an answer that reads the next message box and closes it.
  void answer_box(SeenBox& seen) {
    answerer.then([&seen](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      seen.shown = box != nullptr;
      if (box) {
        seen.text = box->text();
        seen.informative = box->informativeText();
      }
      press_key(w, Qt::Key_Escape);
    });
  }
  // Presses "Log in" once the dialog is up, noting the button's state after the press.
  void answer_dialog_with_login(bool& enabled_after) {
    answerer.then([&enabled_after](QWidget* w) {
      QPushButton* button = login_button(w);
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
      enabled_after = button->isEnabled();
    });
  }

  ScopedEnglishTexts texts;
  FakeSecurePreferences store;
  FakeOAuthServices fakes;
  BrowserStub browser;
  FakesFactory factory;
  RemoteStorageFactory* before = nullptr;
  ModalAnswerer answerer;
};

struct OutcomeCase {
  const char* name;
  nlohmann::json fake_settings;  // for the authorisation fake; null: it accepts
  int result;
  const char* box_text;          // the box's text, or "" for the error's own message
  const char* informative;
};

class LoginOutcome : public OAuthLogin, public testing::WithParamInterface<OutcomeCase> {};

// One press signs in through the browser; the outcome's box shows and the
// dialog ends with its result.
TEST_P(LoginOutcome, ShowsTheOutcomeAndCloses) {
  const OutcomeCase& c = GetParam();
  if (!c.fake_settings.is_null()) fakes.set(c.fake_settings);
  bool enabled_after = true;
  SeenBox seen;
  answer_dialog_with_login(enabled_after);
  answer_box(seen);
  Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
  const int result = dialog.exec();
  EXPECT_EQ(result, c.result);
  EXPECT_FALSE(enabled_after);
  EXPECT_FALSE(login_button(&dialog)->isEnabled());
  ASSERT_TRUE(seen.shown);
  if (*c.box_text) EXPECT_EQ(seen.text.toStdString(), c.box_text);
  EXPECT_EQ(seen.informative.toStdString(), c.informative);
  // One press opens the browser once; the stub browser's network layer may
  // send that one address again when the fake drops the connection under load.
  EXPECT_EQ(browser.opened(), 1);
  const nlohmann::json authorize = fakes.oauth.requests("GET", "/authorize");
  ASSERT_GE(authorize.size(), 1u);
  for (const nlohmann::json& request : authorize) EXPECT_EQ(request["query"], authorize[0]["query"]);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LoginOutcome,
    testing::Values(OutcomeCase{"success", nullptr, 1, "Successfully logged in.\nYou can restart the cloud sync now.", ""},
                    OutcomeCase{"denied", {{"deny", true}}, 0, "", "Login failed"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Cancel while the browser sign-in runs ends the dialog with 0; the sign-in
// finishing afterwards leaves the storage signed in and shows nothing.
TEST_F(OAuthLogin, CancelDuringSignInShowsNothingMore) {
  browser.hold();
  answerer.then([](QWidget* w) {
    QTest::mouseClick(login_button(w), Qt::LeftButton);
    w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
  });
  int result = -1;
  {
    Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
    result = dialog.exec();
  }
  EXPECT_EQ(result, 0);
  browser.release();
  EXPECT_TRUE(spin_until([&] { return factory.onedrive->get_state() == RemoteStorageState::Ready; }, 15000));
  QTest::qWait(200);
  EXPECT_EQ(answerer.answered(), 1) << "no box after the dialog closed";
}

struct CloseCase {
  const char* name;
  std::function<void(QWidget*)> close;
};

class ClosesWithoutSignIn : public OAuthLogin, public testing::WithParamInterface<CloseCase> {};

// Cancel, Escape and the close control end the dialog with 0 and start nothing.
TEST_P(ClosesWithoutSignIn, EndsWithZero) {
  answerer.then(GetParam().close);
  Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
  EXPECT_EQ(dialog.exec(), 0);
  EXPECT_EQ(browser.opened(), 0);
  EXPECT_TRUE(login_button(&dialog)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosesWithoutSignIn,
    testing::Values(CloseCase{"cancel", [](QWidget* w) {
                                w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
                              }},
                    CloseCase{"escape", [](QWidget* w) { press_key(w, Qt::Key_Escape); }},
                    CloseCase{"close_control", [](QWidget* w) { w->close(); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The texts of the window, with the backend's display name in the message.
TEST_F(OAuthLogin, NamesTheServerInItsTexts) {
  Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "User login required");
  EXPECT_EQ(dialog.findChild<QLabel*>("label_title")->text().toStdString(), "Login required");
  EXPECT_EQ(login_button(&dialog)->text().toStdString(), "Log in");
  EXPECT_EQ(dialog.findChild<QLabel*>("label_msg")->text().toStdString(),
            "Cannot access the " + factory.onedrive->get_name() +
                " server. You have to log in again.\nWhen you press 'log in', the login page will open in your "
                "web-browser.");
}

// A translated message whose placeholder is broken shows as it stands.
TEST_F(OAuthLogin, BrokenPlaceholderShowsTheTextUnformatted) {
  ScopedTranslationPool pool({{"pc:sync:oauth-login-dialog:message", "Server {0 needs a new sign-in."}});
  Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("label_msg")->text().toStdString(), "Server {0 needs a new sign-in.");
}

// The product's OneDrive has no client identity: the press fails at once
// with the error box and opens no browser.
TEST_F(OAuthLogin, ProductIdentityFailsAtOnceWithoutBrowser) {
  RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
  bool enabled_after = true;
  SeenBox seen;
  answer_dialog_with_login(enabled_after);
  answer_box(seen);
  Dialog_CloudServerLogin_OAuth dialog(CloudServerType::OneDrive, nullptr);
  EXPECT_EQ(dialog.exec(), 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.informative.toStdString(), "Login failed");
  EXPECT_EQ(browser.opened(), 0);
}

}  // namespace Dialog_CloudServerLogin_OAuthTest

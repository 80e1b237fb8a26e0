// The server pages of the browser-signed storages: the OneDrive page against
// the authorisation and Graph fakes with the browser stand-in, the family's
// data directory, and the product build's sign-in without a client identity.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "base/network/NetworkAccess.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Partial_PrefsPage_Server_Dropbox.h"
#include "desktop/cloud/Partial_PrefsPage_Server_GoogleDrive.h"
#include "desktop/cloud/Partial_PrefsPage_Server_OneDrive.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/SecurePreferences.h"
#include "library/support/FakeSecurePreferences.h"
#include "support/QtSpin.h"

namespace OAuthServerPageTest {

const char* const kLoggedOut = "In order to process the login, you will be redirected to your web-browser.";
const char* const kRedirected = "Please continue the login process on the page that was opened in your web-browser.";

// One OneDrive storage on the fakes' endpoints, as the product's one shared instance.
class OneDriveFactory : public RemoteStorageFactory {
 public:
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    return type == CloudServerType::OneDrive ? onedrive : nullptr;
  }
  std::shared_ptr<RemoteStorage> onedrive;
};

class OAuthPage : public testing::Test {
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
    // Detached checks still hold the storage; they end within the fakes' time-out.
    spin_until([this] { return factory.onedrive.use_count() == 1; }, 10000);
    RemoteStorageFactory::set_instance(before);
    factory.onedrive.reset();
    set_secure_preferences(nullptr);
  }
  static QPushButton* login(QWidget& page) { return page.findChild<QPushButton*>("button_login"); }
  static QPushButton* logout(QWidget& page) { return page.findChild<QPushButton*>("button_logout"); }
  static std::string info(QWidget& page) { return page.findChild<QLabel*>("label_loginInfo")->text().toStdString(); }
  // Waits until the page shows state.
  static bool reaches(OAuthServerPage& page, int state) {
    return spin_until([&] { return page.get_login_state() == state; }, 15000);
  }
  // Waits for the background check of a new page to settle.
  bool settled() {
    return spin_until([this] {
      const RemoteStorageState s = factory.onedrive->get_state();
      return s == RemoteStorageState::NotLoggedIn || s == RemoteStorageState::Ready;
    }, 15000);
  }

  ScopedEnglishTexts texts;
  FakeSecurePreferences store;
  FakeOAuthServices fakes;
  BrowserStub browser;
  OneDriveFactory factory;
  RemoteStorageFactory* before = nullptr;
  ModalAnswerer answerer;
};

TEST_F(OAuthPage, SignsInAndOutThroughTheBrowser) {
  Partial_PrefsPage_Server_OneDrive page(nullptr);
  page.show();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(reaches(page, 0));
  EXPECT_TRUE(login(page)->isVisible());
  EXPECT_TRUE(login(page)->isEnabled());
  EXPECT_FALSE(logout(page)->isVisible());
  EXPECT_EQ(info(page), kLoggedOut);
  EXPECT_EQ(login(page)->text(), "Log in");

  QTest::mouseClick(login(page), Qt::LeftButton);
  EXPECT_EQ(page.get_login_state(), 1);
  EXPECT_FALSE(login(page)->isEnabled());
  EXPECT_EQ(info(page), kRedirected);
  ASSERT_TRUE(reaches(page, 2));
  EXPECT_EQ(browser.opened(), 1);
  EXPECT_FALSE(login(page)->isVisible());
  EXPECT_TRUE(logout(page)->isVisible());
  const std::string user = factory.onedrive->get_user_name();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(info(page), "Logged in as user: " + user);

  // A second page of the same backend finds the sign-in through its check,
  // and hears the sign-out made on the first.
  Partial_PrefsPage_Server_OneDrive second(nullptr);
  second.show();
  ASSERT_TRUE(reaches(second, 2));
  ASSERT_TRUE(reaches(page, 2));
  QTest::mouseClick(logout(page), Qt::LeftButton);
  ASSERT_TRUE(reaches(page, 0));
  ASSERT_TRUE(reaches(second, 0));
  EXPECT_EQ(info(second), kLoggedOut);
}

TEST_F(OAuthPage, ASignInNeverFinishedInTheBrowserKeepsWaiting) {
  browser.hold();
  Partial_PrefsPage_Server_OneDrive page(nullptr);
  page.show();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(reaches(page, 0));
  QTest::mouseClick(login(page), Qt::LeftButton);
  QTest::mouseClick(login(page), Qt::LeftButton);
  QTest::qWait(300);
  EXPECT_EQ(page.get_login_state(), 1);
  EXPECT_FALSE(login(page)->isEnabled());
  EXPECT_EQ(browser.opened(), 1);
  // Logging out is refused outside the signed-in state.
  page.on_logout_button();
  EXPECT_EQ(page.get_login_state(), 1);
}

TEST_F(OAuthPage, APageDestroyedDuringItsCheckIsNotTouched) {
  for (int i = 0; i < 3; ++i) delete new Partial_PrefsPage_Server_OneDrive(nullptr);
  EXPECT_TRUE(settled());
  QTest::qWait(100);
}

TEST_F(OAuthPage, WritesTheDataDirectoryOfItsOwnOptions) {
  struct Case {
    const char* typed;
    const char* written;
  };
  const Case cases[] = {{"photos/", "photos"}, {"", ""}, {"Bilder 2024/\xC3\x9C" "bersicht", "Bilder 2024/\xC3\x9C" "bersicht"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Partial_PrefsPage_Server_OneDrive page(nullptr);
    SyncerServerOptions_OneDrive options;
    options.data_directory = "old";
    page.set_server_options(options);
    EXPECT_EQ(page.findChild<QLineEdit*>("lineEdit_directory")->text(), "old");
    page.get_server_options(options);
    EXPECT_EQ(options.data_directory, "old");
    page.findChild<QLineEdit*>("lineEdit_directory")->setText(QString::fromUtf8(c.typed));
    page.get_server_options(options);
    EXPECT_EQ(options.data_directory, c.written);
  }
  SyncerServerOptions_WebDAV other;
  Partial_PrefsPage_Server_OneDrive onedrive(nullptr);
  Partial_PrefsPage_Server_GoogleDrive googledrive(nullptr);
  Partial_PrefsPage_Server_Dropbox dropbox(nullptr);
  SyncerServerOptions_OneDrive onedrive_options;
  for (Partial_PrefsPage_Server* page : std::initializer_list<Partial_PrefsPage_Server*>{&onedrive, &googledrive, &dropbox})
    EXPECT_THROW(page->set_server_options(other), std::bad_cast);
  EXPECT_THROW(googledrive.set_server_options(onedrive_options), std::bad_cast);
  EXPECT_THROW(dropbox.get_server_options(onedrive_options), std::bad_cast);
  EXPECT_EQ(googledrive.objectName(), "Partial_PrefsPage_Server_GoogleDrive");
  EXPECT_EQ(dropbox.objectName(), "Partial_PrefsPage_Server_Dropbox");
}

TEST_F(OAuthPage, TheProductIdentityCannotSignInAndOpensNoBrowser) {
  RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
  for (const char* backend : {"OneDrive", "Google Drive", "Dropbox"}) {
    SCOPED_TRACE(backend);
    std::unique_ptr<OAuthServerPage> page;
    if (std::string(backend) == "OneDrive") page = std::make_unique<Partial_PrefsPage_Server_OneDrive>(nullptr);
    if (std::string(backend) == "Google Drive") page = std::make_unique<Partial_PrefsPage_Server_GoogleDrive>(nullptr);
    if (std::string(backend) == "Dropbox") page = std::make_unique<Partial_PrefsPage_Server_Dropbox>(nullptr);
    page->show();
    ASSERT_TRUE(reaches(*page, 0));
    std::string informative;
    answerer.then([&informative](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) informative = box->informativeText().toStdString();
      press_key(w, Qt::Key_Escape);
    });
    QTest::mouseClick(login(*page), Qt::LeftButton);
    EXPECT_TRUE(spin_until([&] { return !informative.empty(); }, 10000));
    EXPECT_EQ(informative, "Cannot log in");
    EXPECT_TRUE(reaches(*page, 0));
  }
  EXPECT_EQ(browser.opened(), 0);
}

}  // namespace OAuthServerPageTest

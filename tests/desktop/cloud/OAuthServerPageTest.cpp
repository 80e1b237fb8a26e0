// The server pages of the browser-signed storages: the OneDrive, Google Drive
// and Dropbox pages against the authorisation fake and their service's fake
// with the browser stand-in, the family's data directory, the product
// build without a client registration, and the client values read from the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "base/network/NetworkAccess.h"
#include "cloud/dropbox/RemoteStorage_Dropbox.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"
#include "cloud/storage/RemoteStorageCallbacks.h"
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

// The label texts are compared word for word; the fixture's ScopedEnglishTexts member is there so
// that the pages speak English while a test runs.
const char* const kLoggedOut = "In order to process the login, you will be redirected to your web-browser.";
const char* const kRedirected = "Please continue the login process on the page that was opened in your web-browser.";

// A browser-signed backend as the tests see it: its service's fake, the
// fake's setting of the signed-in account, and the name the page shows.
struct Backend {
  // Becomes the suffix of the gtest case name, so it may hold letters, digits and underscores but
  // no space: "GoogleDrive", not "Google Drive".
  const char* name;
  CloudServerType type;
  // The script that FakeOAuthServices is given to run as this backend's service.
  const char* fake;
  const char* group;  // the token store's group
  // Posted as it stands to the service fake's /_control/set, so its shape is the one that fake
  // understands and differs per backend.
  nlohmann::json account;
  // Must be the same UTF-8 text as the display name inside account, since the tests expect the
  // storage and the label to repeat it.
  const char* user;
};

// A function-local static is built on first use and lives to the end of the program, so the
// default fixture can keep a reference to it, and kBackends can copy it.
const Backend& onedrive_backend() {
  static const Backend b{"OneDrive", CloudServerType::OneDrive, "graph_fake.py", "msgraph",
                         {{"me", {{"id", "user+/=1"}, {"displayName", "Ana Graph"}}}}, "Ana Graph"};
  return b;
}
// Some string literals are split after a hex escape because the escape would otherwise swallow the
// next letter: in "\xA9" "a", the a is itself a hex digit.
const Backend kBackends[] = {
    onedrive_backend(),
    {"GoogleDrive", CloudServerType::GoogleDrive, "drive_fake.py", "googledrive",
     {{"user", {{"id", "user-1"}, {"name", "B\xC3\xA9" "a Drive"}}}}, "B\xC3\xA9" "a Drive"},
    {"Dropbox", CloudServerType::Dropbox, "dropbox_fake.py", "dropbox",
     {{"user", {{"account_id", "dbid:AAA+/=1"}, {"name", {{"display_name", "\xC4\x8C" "en\xC4\x9B" "k Box"}}}}}},
     "\xC4\x8C" "en\xC4\x9B" "k Box"},
};

// The one storage of the tested backend on the fakes' endpoints, as the product's one shared instance.
class OneBackendFactory : public RemoteStorageFactory {
 public:
  // Hands out the same instance on every call for the served type, which is how several pages come
  // to share one sign-in. Another type gets nullptr.
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    return type == served ? storage : nullptr;
  }
  CloudServerType served = CloudServerType::OneDrive;
  // The factory's own reference counts as one in use_count(); settled() and TearDown() both build
  // on that.
  std::shared_ptr<RemoteStorage> storage;
};

class OAuthPage : public testing::Test {
 protected:
  // TEST_F cases use the default and so run against OneDrive. The backend is kept by reference and
  // must outlive the fixture.
  explicit OAuthPage(const Backend& tested = onedrive_backend()) : backend(tested), fakes({}, tested.fake) {}
  void SetUp() override {
    register_meta_types();
    // Created once and left in place by TearDown(), so later tests in the same process reuse it.
    if (!network_access_manager) create_network_access_manager();
    set_secure_preferences(&store);
    ASSERT_TRUE(fakes.running());
    // The account is set before any page exists, so the first sign-in already finds the right
    // user.
    fakes.graph.call("POST", "/_control/set", backend.account);
    factory.served = backend.type;
    const OAuthServiceConfig config = fakes.config(backend.group);
    switch (backend.type) {
      case CloudServerType::GoogleDrive: {
        // The shared config is const, so Google Drive changes a copy, whose API root points at the
        // root of the service fake.
        OAuthServiceConfig drive = config;
        drive.api_roots = {fakes.graph.url("/")};
        factory.storage = RemoteStorage_GoogleDrive::create_for_service(drive);
        break;
      }
      case CloudServerType::Dropbox:
        // Dropbox takes three addresses: the authorisation fake, and two paths on the one service
        // fake that stand for its API and its content hosts.
        factory.storage = RemoteStorage_Dropbox::create_for_service(
            {fakes.oauth.url(""), fakes.graph.url("/api"), fakes.graph.url("/content")}, config);
        break;
      default: factory.storage = RemoteStorage_OneDrive::create_for_service(config); break;
    }
    before = RemoteStorageFactory::get_instance();
    // From here on, whatever asks the factory for a storage gets the one built above, so this has
    // to come before the first make_page().
    RemoteStorageFactory::set_instance(&factory);
  }
  // Pages have to be gone by now, as locals of the test body are: the wait is for the factory to
  // be the storage's last holder. It comes first, while the store, the fakes and the factory are
  // still in place for the checks that are running, and gives up after 10 seconds.
  void TearDown() override {
    // Detached checks still hold the storage; they end within the fakes' time-out.
    spin_until([this] { return factory.storage.use_count() == 1; }, 10000);
    // The global pointers to factory and store are taken back here because both are members that
    // die with the fixture.
    RemoteStorageFactory::set_instance(before);
    factory.storage.reset();
    set_secure_preferences(nullptr);
  }
  // A new page of the tested backend.
  std::unique_ptr<OAuthServerPage> make_page() const {
    // Follows the same cases as the switch in SetUp(). A new backend needs an entry in both, or it
    // falls through to OneDrive. Pages get no parent, so the unique_ptr is their sole owner.
    switch (backend.type) {
      case CloudServerType::GoogleDrive: return std::make_unique<Partial_PrefsPage_Server_GoogleDrive>(nullptr);
      case CloudServerType::Dropbox: return std::make_unique<Partial_PrefsPage_Server_Dropbox>(nullptr);
      default: return std::make_unique<Partial_PrefsPage_Server_OneDrive>(nullptr);
    }
  }
  // Whether the store holds the tested backend's tokens.
  bool tokens_stored() const {
    // The key is the group, a dot and the client id of the fakes, for example
    // "msgraph.client+/=1".
    return store.entries.count({OAuthTokenStore::kService, std::string(backend.group) + ".client+/=1"}) == 1;
  }
  // The widgets are found by object name; findChild() returns null if one is renamed in the page.
  static QPushButton* login(QWidget& page) { return page.findChild<QPushButton*>("button_login"); }
  static QPushButton* logout(QWidget& page) { return page.findChild<QPushButton*>("button_logout"); }
  static std::string info(QWidget& page) { return page.findChild<QLabel*>("label_loginInfo")->text().toStdString(); }
  // Waits until the page shows state.
  static bool reaches(OAuthServerPage& page, int state) {
    // The tests know three states: 0 is logged out, 1 is waiting for the browser, 2 is signed in.
    return spin_until([&] { return page.get_login_state() == state; }, 15000);
  }
  // Waits until every background check of the pages has ended, pages of them
  // still open: each open page and each running check holds the storage.
  bool settled(long pages = 1) {
    // With three pages open the count must be 4: one for the factory and three for the pages. The
    // state is tested as well, so a storage halfway through a sign-in does not pass. What the page
    // itself shows is not looked at, so callers check that separately.
    return spin_until([this, pages] {
      const RemoteStorageState s = factory.storage->get_state();
      return factory.storage.use_count() == 1 + pages &&
             (s == RemoteStorageState::NotLoggedIn || s == RemoteStorageState::Ready);
    }, 15000);
  }

  const Backend& backend;
  ScopedEnglishTexts texts;
  FakeSecurePreferences store;
  FakeOAuthServices fakes;
  BrowserStub browser;
  OneBackendFactory factory;
  RemoteStorageFactory* before = nullptr;
  ModalAnswerer answerer;
};

// The cases that run against each backend's own fakes.
class OAuthPageOfEachBackend : public OAuthPage, public testing::WithParamInterface<Backend> {
 protected:
  // GetParam() reads static data that gtest fills before it constructs the fixture, so it works
  // here although the OAuthPage base is initialised before the WithParamInterface base.
  OAuthPageOfEachBackend() : OAuthPage(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Backends, OAuthPageOfEachBackend, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// Follows one sign-in through its whole life: the first page makes it, a second finds it on the
// shared storage, the first ends it, and a third must find nothing. The browser count stays at 1
// throughout, which shows that the later pages never start a sign-in of their own.
TEST_P(OAuthPageOfEachBackend, SignsInAndOutThroughTheBrowser) {
  std::unique_ptr<OAuthServerPage> made = make_page();
  OAuthServerPage& page = *made;
  page.show();
  // The page's opening check must be over before the click, or its result could be mistaken for
  // that of the sign-in.
  ASSERT_TRUE(settled());
  ASSERT_TRUE(reaches(page, 0));
  EXPECT_TRUE(login(page)->isVisible());
  EXPECT_TRUE(login(page)->isEnabled());
  EXPECT_FALSE(logout(page)->isVisible());
  EXPECT_EQ(info(page), kLoggedOut);
  EXPECT_EQ(login(page)->text(), "Log in");
  EXPECT_FALSE(tokens_stored());

  QTest::mouseClick(login(page), Qt::LeftButton);
  // Read straight after the click, without waiting: the page has to enter the waiting state within
  // the click itself.
  EXPECT_EQ(page.get_login_state(), 1);
  EXPECT_FALSE(login(page)->isEnabled());
  EXPECT_EQ(info(page), kRedirected);
  ASSERT_TRUE(reaches(page, 2));
  EXPECT_EQ(browser.opened(), 1);
  EXPECT_FALSE(login(page)->isVisible());
  EXPECT_TRUE(logout(page)->isVisible());
  // The account the backend's own service names.
  EXPECT_EQ(factory.storage->get_user_name(), backend.user);
  EXPECT_EQ(info(page), std::string("Logged in as user: ") + backend.user);
  EXPECT_TRUE(tokens_stored());

  // A second page of the same backend finds the sign-in through its check,
  // and hears the sign-out made on the first.
  std::unique_ptr<OAuthServerPage> second = make_page();
  second->show();
  ASSERT_TRUE(reaches(*second, 2));
  EXPECT_EQ(info(*second), std::string("Logged in as user: ") + backend.user);
  // Makes sure the first page is still in state 2 after the second page's check, because logging
  // out is refused in other states.
  ASSERT_TRUE(reaches(page, 2));
  QTest::mouseClick(logout(page), Qt::LeftButton);
  ASSERT_TRUE(reaches(page, 0));
  // Nothing was clicked on the second page; it changes through the storage that both share.
  ASSERT_TRUE(reaches(*second, 0));
  EXPECT_EQ(info(page), kLoggedOut);
  EXPECT_EQ(info(*second), kLoggedOut);
  EXPECT_TRUE(login(page)->isVisible());
  EXPECT_TRUE(login(page)->isEnabled());
  EXPECT_FALSE(logout(page)->isVisible());
  EXPECT_EQ(factory.storage->get_state(), RemoteStorageState::NotLoggedIn);
  // The tokens are gone, so a new page finds no sign-in either.
  EXPECT_FALSE(tokens_stored());
  std::unique_ptr<OAuthServerPage> third = make_page();
  third->show();
  // The first and second page are still open, so three page references are expected beside the
  // factory's.
  ASSERT_TRUE(settled(3));
  // Gives a late change of state time to arrive before the state is read.
  QTest::qWait(200);
  EXPECT_EQ(third->get_login_state(), 0);
  EXPECT_EQ(browser.opened(), 1);
}

TEST_P(OAuthPageOfEachBackend, ASignInNeverFinishedInTheBrowserKeepsWaiting) {
  browser.hold();
  std::unique_ptr<OAuthServerPage> made = make_page();
  OAuthServerPage& page = *made;
  page.show();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(reaches(page, 0));
  QTest::mouseClick(login(page), Qt::LeftButton);
  // The first click disabled the button, so Qt ignores this one, and the browser count below stays
  // at 1.
  QTest::mouseClick(login(page), Qt::LeftButton);
  QTest::qWait(300);
  EXPECT_EQ(page.get_login_state(), 1);
  EXPECT_FALSE(login(page)->isEnabled());
  EXPECT_EQ(browser.opened(), 1);
  // Logging out is refused outside the signed-in state.
  page.on_logout_button();
  EXPECT_EQ(page.get_login_state(), 1);
}

TEST_P(OAuthPageOfEachBackend, APageDestroyedDuringItsCheckIsNotTouched) {
  // Each page is destroyed right after its construction, with no event loop run in between, so a
  // check it started ends after the page is gone.
  for (int i = 0; i < 3; ++i) make_page().reset();
  EXPECT_TRUE(settled(0));
  // Runs events that may still be queued. No expectation follows: a call into a destroyed page
  // would show as a crash.
  QTest::qWait(100);
}

TEST_F(OAuthPage, WritesTheDataDirectoryOfItsOwnOptions) {
  struct Case {
    const char* typed;
    const char* written;
  };
  // A trailing slash is dropped ("photos/" gives "photos"), an empty directory stays empty, and
  // inner slashes, spaces and non-ASCII letters are kept.
  const Case cases[] = {{"photos/", "photos"}, {"", ""}, {"Bilder 2024/\xC3\x9C" "bersicht", "Bilder 2024/\xC3\x9C" "bersicht"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Partial_PrefsPage_Server_OneDrive page(nullptr);
    SyncerServerOptions_OneDrive options;
    options.data_directory = "old";
    page.set_server_options(options);
    EXPECT_EQ(page.findChild<QLineEdit*>("lineEdit_directory")->text(), "old");
    // Reading back without an edit must return the directory unchanged.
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
  // The pages accept any server options by type but cast them to their own class, so foreign ones
  // end in std::bad_cast. The two lines after the loop show that this also holds between members
  // of the browser-signed family, and for reading as well as writing.
  for (Partial_PrefsPage_Server* page : std::initializer_list<Partial_PrefsPage_Server*>{&onedrive, &googledrive, &dropbox})
    EXPECT_THROW(page->set_server_options(other), std::bad_cast);
  EXPECT_THROW(googledrive.set_server_options(onedrive_options), std::bad_cast);
  EXPECT_THROW(dropbox.get_server_options(onedrive_options), std::bad_cast);
}

// The product's three storages as a build without a client registration makes them.
struct ProductCase {
  // The name as shown to the user, with its space in "Google Drive", unlike Backend::name.
  const char* service;
  std::vector<const char*> variables;  // the values the service needs, in the order they are named
  // Functions rather than ready values, so that the config and the page are made when called,
  // after a test has changed the environment or the factory.
  std::function<OAuthServiceConfig()> config;
  std::function<std::unique_ptr<OAuthServerPage>()> page;
};

std::vector<ProductCase> product_cases() {
  return {{"OneDrive", {"VINDRAL_ONEDRIVE_CLIENT_ID"}, [] { return RemoteStorage_OneDrive::product_config(); },
           [] { return std::make_unique<Partial_PrefsPage_Server_OneDrive>(nullptr); }},
          {"Google Drive", {"VINDRAL_GOOGLEDRIVE_CLIENT_ID", "VINDRAL_GOOGLEDRIVE_CLIENT_SECRET"},
           [] { return RemoteStorage_GoogleDrive::product_config(); },
           [] { return std::make_unique<Partial_PrefsPage_Server_GoogleDrive>(nullptr); }},
          {"Dropbox", {"VINDRAL_DROPBOX_CLIENT_ID"}, [] { return RemoteStorage_Dropbox::product_config(); },
           [] { return std::make_unique<Partial_PrefsPage_Server_Dropbox>(nullptr); }}};
}

// Gives the list as the page prints it: two names become "A, B", a single name stays without a
// comma.
std::string joined(const std::vector<const char*>& names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

TEST_F(OAuthPage, WithoutAClientRegistrationThePageSaysWhatIsMissingAndOffersNoSignIn) {
  for (const ProductCase& c : product_cases())
    for (const char* v : c.variables) unsetenv(v);
  // Swaps the fixture's fake-backed factory for the product's own; TearDown() restores the earlier
  // one regardless.
  RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
  // Shared and captured by value, because the answerer is a fixture member and may still hold a
  // handler when this body's locals are gone.
  auto boxes = std::make_shared<int>(0);
  for (const ProductCase& c : product_cases()) {
    SCOPED_TRACE(c.service);
    std::unique_ptr<OAuthServerPage> page = c.page();
    page->show();
    ASSERT_TRUE(reaches(*page, 0));
    const std::string expected = std::string("Sign-in to ") + c.service + " is not set up in this program (missing: " +
                                 joined(c.variables) + "). The README says how to register the program with " +
                                 c.service + " and set what is missing.";
    EXPECT_EQ(info(*page), expected);
    EXPECT_TRUE(login(*page)->isVisible());
    EXPECT_FALSE(login(*page)->isEnabled());
    // Registered before the sign-in attempt, since a modal box would block inside the call. Escape
    // closes it, so an unwanted box makes the count fail instead of hanging the test.
    answerer.then([boxes](QWidget* w) {
      ++*boxes;
      press_key(w, Qt::Key_Escape);
    });
    // Called directly, because a click on the disabled button would not reach the handler.
    page->on_login_button();
    // The condition is never true, so this simply runs the event loop for 100 ms.
    spin_until([] { return false; }, 100);
    EXPECT_EQ(page->get_login_state(), 0);
    page.reset();
    // The sign-in itself (as a sync run's sign-in dialog starts it) fails with the same words.
    std::shared_ptr<RemoteStorage> storage =
        RemoteStorageFactory::get_instance()->create_remote_storage(c.service == std::string("OneDrive")
                                                                        ? CloudServerType::OneDrive
                                                                        : c.service == std::string("Dropbox")
                                                                              ? CloudServerType::Dropbox
                                                                              : CloudServerType::GoogleDrive);
    ASSERT_TRUE(storage);
    struct Errors : RemoteStorageCallbacks {
      void on_oauth_error(std::shared_ptr<const VNError> e) override { messages.push_back(e->get_message()); }
      std::vector<std::string> messages;
    } errors;
    storage->add_callbacks(&errors);
    storage->login();
    // The storage was given the address of a local, so it is removed before that goes out of
    // scope. No event loop runs between login() and here, so the error must be reported within
    // login() itself, and exactly once.
    storage->remove_callbacks(&errors);
    EXPECT_EQ(errors.messages, std::vector<std::string>{expected});
  }
  EXPECT_EQ(*boxes, 0) << "a page without a registration opened a box";
  EXPECT_EQ(browser.opened(), 0);
}

TEST(OAuthProductConfig, TheClientValuesComeFromTheEnvironmentWhenSet) {
  for (const ProductCase& c : product_cases()) {
    SCOPED_TRACE(c.service);
    // Each variable gets a value made from its own name, so an id and a secret that were mixed up
    // would show. The 1 overwrites a value already set.
    for (const char* v : c.variables) setenv(v, (std::string("value-of-") + v).c_str(), 1);
    const OAuthServiceConfig config = c.config();
    EXPECT_EQ(config.service_name, c.service);
    // Relies on the order in ProductCase::variables: the client id first, then the secret if the
    // service has one.
    EXPECT_EQ(config.client_id, std::string("value-of-") + c.variables[0]);
    EXPECT_EQ(config.client_id_variable, c.variables[0]);
    if (c.variables.size() > 1) {
      EXPECT_EQ(config.client_secret, std::string("value-of-") + c.variables[1]);
    } else {
      EXPECT_EQ(config.client_secret, "");
    }
    EXPECT_TRUE(missing_client_values(config).empty());
    for (const char* v : c.variables) unsetenv(v);
    std::vector<std::string> names(c.variables.begin(), c.variables.end());
    // The config is made anew after the variables were removed. The names must come in the listed
    // order, for Google Drive the id before the secret, as the page's message prints them.
    EXPECT_EQ(missing_client_values(c.config()), names);
  }
}

}  // namespace OAuthServerPageTest

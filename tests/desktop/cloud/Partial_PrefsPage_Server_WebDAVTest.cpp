// The WebDAV server page: its fields and what they write, the address
// completed when it is left and the warning for an unencrypted one, and the
// login check against the Apache of the test services, over HTTP and TLS.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/core/StringUtils.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/support/WebDAVTestServer.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "cloud/webdav/WebDAVClient.h"
#include "desktop/cloud/Partial_PrefsPage_Server_WebDAV.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "library/support/LogCapture.h"
#include "support/QtSpin.h"

namespace Partial_PrefsPage_Server_WebDAVTest {

// WebDAV storages that trust the test CA.
class TrustingWebDAV : public RemoteStorage_WebDAV {
 public:
  explicit TrustingWebDAV(std::string ca_file) : ca_file_(std::move(ca_file)) {}

 protected:
  // Copies the options, sets the CA file in the copy and leaves the rest to the base class. The
  // storage under test thus builds its client in the usual way and differs in this one option.
  std::unique_ptr<WebDAVClient> make_client(const std::map<std::string, std::string>& options) const override {
    auto with_ca = options;
    with_ca["ca_file"] = ca_file_;
    return RemoteStorage_WebDAV::make_client(with_ca);
  }

 private:
  std::string ca_file_;
};

// Stands in for the installed factory while a test runs. It knows WebDAV alone and returns null
// for another type, so the tests here must not ask it for one.
class TrustingFactory : public RemoteStorageFactory {
 public:
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    return type == CloudServerType::WebDAV ? std::make_shared<TrustingWebDAV>(ca_file) : nullptr;
  }
  // Read whenever a storage is created and copied into it, so it has to be set before the first
  // login check.
  std::string ca_file;
};

// Puts the trusting factory in place of the global one, so that a page's login check reaches the
// test server over TLS too. The helpers drive the page through its named child widgets, as a user
// would.
class WebDAVPage : public testing::Test {
 protected:
  void SetUp() override {
    register_meta_types();
    // The old factory is remembered before it is replaced, and the CA path is set before the new
    // one is installed.
    before = RemoteStorageFactory::get_instance();
    factory.ca_file = server.ca_file();
    RemoteStorageFactory::set_instance(&factory);
  }
  void TearDown() override {
    // Runs after every test of this fixture, so no test may leave the server's password in a log
    // line, whatever else it checks.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(server.password()), std::string::npos) << line;
    // The factory is a member of the fixture and dies with it. Without this line the global
    // pointer would outlive it.
    RemoteStorageFactory::set_instance(before);
  }
  template <typename W>
  static W* child(QWidget& page, const char* name) {
    W* w = page.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Types text into the address field as a user does and leaves it with Return.
  static void type_address(QWidget& page, const QString& text) {
    auto* edit = child<QLineEdit>(page, "lineEdit_serverURL");
    edit->clear();
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    // Return ends the editing, and this is what makes the page complete the address. Typing alone
    // would leave the text as it was entered.
    QTest::keyClick(edit, Qt::Key_Return);
  }
  static QString result(QWidget& page) { return child<QLabel>(page, "label_checkLoginResult")->text(); }
  // Runs the check and waits for its outcome.
  static QString check(QWidget& page) {
    QTest::mouseClick(child<QPushButton>(page, "button_checkLogin"), Qt::LeftButton);
    // The page disables the button while a check runs, so the button being enabled again marks the
    // end. Waiting here also runs the event loop that delivers the outcome.
    EXPECT_TRUE(spin_until([&] { return child<QPushButton>(page, "button_checkLogin")->isEnabled(); }));
    return result(page);
  }
  // Fills the page through its options, not by key strokes. The data directory keeps its default,
  // and the user is the test server's, so a case varies the address and the password.
  void fill(Partial_PrefsPage_Server_WebDAV& page, const std::string& url, const std::string& password) {
    SyncerServerOptions_WebDAV options;
    options.server_url = url;
    options.username = server.user();
    options.password = password;
    page.set_server_options(options);
  }

  ScopedEnglishTexts texts;
  LogCapture log;
  WebDAVTestServer server;
  TrustingFactory factory;
  RemoteStorageFactory* before = nullptr;
};

TEST_F(WebDAVPage, CompletesTheAddressWhenItIsLeft) {
  struct Case {
    const char* typed;
    const char* shown;
    bool warning;  // the unencrypted-password line under the address
  };
  const Case cases[] = {
      {"", "https://", false},
      {"example.org", "https://example.org/", false},
      {"httpbin.example", "https://httpbin.example/", false},
      {"HTTP://x/", "HTTP://x/", true},
      {"https://x", "https://x/", false},
      {"http://", "http://", true},
      {"https://", "https://", false},
      {"http://10.0.0.5/dav", "http://10.0.0.5/dav/", true},
      // Loopback too: the page tells about the address as typed.
      {"http://127.0.0.1:8080/dav", "http://127.0.0.1:8080/dav/", true},
      {"https://user:pw@host/", "https://user:pw@host/", false},
      {"dav.example/remote.php/", "https://dav.example/remote.php/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Partial_PrefsPage_Server_WebDAV page(nullptr);
    // A child of a page that is not shown counts as invisible, so without this the warning could
    // never be seen.
    page.show();
    type_address(page, c.typed);
    EXPECT_EQ(child<QLineEdit>(page, "lineEdit_serverURL")->text(), c.shown);
    EXPECT_EQ(child<QLabel>(page, "label_insecureWarning")->isVisible(), c.warning);
    SyncerServerOptions_WebDAV options;
    page.get_server_options(options);
    EXPECT_EQ(options.server_url, c.shown);
  }
}

// The warning comes and goes while the address is typed; the fields below
// stay where they were, so a click aimed at one before typing lands in it.
TEST_F(WebDAVPage, TheFieldsKeepTheirPlaceWhileTheAddressIsTyped) {
  Partial_PrefsPage_Server_WebDAV page(nullptr);
  // A fixed size keeps the layout comparable: a shift of the fields can then come from the warning
  // alone.
  page.resize(452, 289);
  page.show();
  // Layout changes are posted, not done at once. Sending the layout requests to all receivers
  // first and then running the remaining events brings the geometry up to date; otherwise a
  // comparison could still see the old places.
  auto settle = [] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  };
  settle();
  const char* const below[] = {"lineEdit_username", "lineEdit_password", "lineEdit_directory", "button_checkLogin"};
  // The rectangles come in the order of the names, so index 0 is the user name field.
  auto places = [&] {
    std::vector<QRect> out;
    for (const char* name : below) out.push_back(child<QWidget>(page, name)->geometry());
    return out;
  };
  const std::vector<QRect> before = places();
  const QPoint aimed = before[0].center();
  auto* address = child<QLineEdit>(page, "lineEdit_serverURL");
  auto* warning = child<QLabel>(page, "label_insecureWarning");
  address->setFocus();
  // Collects whether the warning appeared at some point during typing. If it never did, the
  // unchanged places would prove nothing.
  bool warned = false;
  for (const QChar c : QString("http://dav.example/")) {
    // One key at a time with a layout pass after each, so a jump that lasts for a single character
    // is caught as well.
    QTest::keyClick(address, c.toLatin1());
    settle();
    warned |= warning->isVisible();
    EXPECT_EQ(places(), before) << address->text().toStdString();
  }
  EXPECT_TRUE(warned);
  // The point was taken before typing began. The widget now found there must still be the user
  // name field, which is what a click already on its way would hit.
  EXPECT_EQ(page.childAt(aimed), child<QWidget>(page, "lineEdit_username"));
  // An "s" makes it safe: the warning goes, the fields stay.
  address->setCursorPosition(4);
  QTest::keyClick(address, 's');
  settle();
  EXPECT_FALSE(warning->isVisible());
  EXPECT_EQ(places(), before);
}

TEST_F(WebDAVPage, WritesTheFieldsIntoTheOptions) {
  struct Case {
    const char* directory;
    const char* written;
  };
  // A trailing slash is dropped and everything else is kept, blanks and umlauts included. The
  // literal is split after the escape because "b" is a hex digit and would otherwise be read as
  // part of it.
  const Case cases[] = {
      {"photos/", "photos"},
      {"Meine Bilder/2024", "Meine Bilder/2024"},
      {"\xC3\x9C" "bersicht/", "\xC3\x9C" "bersicht"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    Partial_PrefsPage_Server_WebDAV page(nullptr);
    SyncerServerOptions_WebDAV given;
    given.server_url = "https://dav.example/";
    given.username = "b\xC3\xB6" "b";
    given.password = "pa ss";
    // The directory starts as "old" and is cleared later, so the empty case shows that clearing
    // the field reaches the options.
    given.data_directory = "old";
    page.set_server_options(given);
    // In this mode the characters are readable while they are typed and masked afterwards.
    EXPECT_EQ(child<QLineEdit>(page, "lineEdit_password")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    auto* directory = child<QLineEdit>(page, "lineEdit_directory");
    directory->clear();
    QTest::keyClicks(directory, QString::fromUtf8(c.directory));
    SyncerServerOptions_WebDAV options;
    page.get_server_options(options);
    EXPECT_EQ(options.server_url, "https://dav.example/");
    EXPECT_EQ(options.username, "b\xC3\xB6" "b");
    EXPECT_EQ(options.password, "pa ss");
    EXPECT_EQ(options.data_directory, c.written);
  }
}

TEST_F(WebDAVPage, RefusesOptionsOfAnotherBackend) {
  Partial_PrefsPage_Server_WebDAV page(nullptr);
  SyncerServerOptions_Filesystem other;
  // The page handles its own options type in both directions, and the reference cast throws for
  // another backend's before a field is filled or read.
  EXPECT_THROW(page.set_server_options(other), std::bad_cast);
  EXPECT_THROW(page.get_server_options(other), std::bad_cast);
}

TEST_F(WebDAVPage, ChecksTheLoginAgainstTheServer) {
  // Without the test server the successful cases could not pass, so the test stops here instead of
  // failing in each of them.
  ASSERT_TRUE(server.ok());
  struct Case {
    const char* name;
    std::string url;
    std::string password;
    bool success;
  };
  // The first two cases differ in transport alone, and the TLS one needs the CA that the trusting
  // factory adds. The other two fail for different reasons: the server turns the password down, or
  // nothing answers at the address.
  const Case cases[] = {
      {"HTTP", server.url(), server.password(), true},
      {"TLS with the test CA", server.tls_url(), server.password(), true},
      {"a wrong password", server.url(), "wrong-password", false},
      {"a port with no server", "http://127.0.0.1:1/dav/", server.password(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Partial_PrefsPage_Server_WebDAV page(nullptr);
    fill(page, c.url, c.password);
    const QString shown = check(page);
    if (c.success) {
      EXPECT_EQ(shown, "Success");
    } else {
      EXPECT_NE(shown, "Success");
      EXPECT_FALSE(shown.isEmpty());
      // The request's own failure, not the generic login message.
      EXPECT_NE(shown.toStdString(), VNError_Cloud_CannotLogin(0).get_message());
    }
  }
}

TEST_F(WebDAVPage, AnAddressWithCredentialsIsRefusedBeforeAnyRequest) {
  ASSERT_TRUE(server.ok());
  // Other test programs use the same server at the same time: only a request
  // for this folder of the test's own can be the page's.
  const std::string folder = "refused-" + random_alphanumeric_string(12) + "/";
  // Taken before the check, so the search below covers just the log lines written from here on.
  const long mark = server.log_mark();
  Partial_PrefsPage_Server_WebDAV page(nullptr);
  fill(page, "http://" + server.user() + ":x@" + server.url().substr(7) + folder, server.password());
  EXPECT_NE(check(page), "Success");
  // Comparing with an empty list, not just asking for emptiness, makes a failure print the
  // requests that did arrive.
  EXPECT_EQ(server.log_lines(mark, folder), std::vector<std::string>());
}

TEST_F(WebDAVPage, ARunningCheckUsesTheValuesOfTheClick) {
  ASSERT_TRUE(server.ok());
  Partial_PrefsPage_Server_WebDAV page(nullptr);
  fill(page, server.url(), server.password());
  // Clicks directly instead of calling check(), which would wait for the end. The checks of the
  // running state have to stand before the event loop is spun.
  QTest::mouseClick(child<QPushButton>(page, "button_checkLogin"), Qt::LeftButton);
  EXPECT_EQ(result(page), "Testing login ...");
  for (const char* name : {"lineEdit_serverURL", "lineEdit_username", "lineEdit_password"})
    EXPECT_FALSE(child<QLineEdit>(page, name)->isEnabled()) << name;
  EXPECT_FALSE(child<QPushButton>(page, "button_checkLogin")->isEnabled());
  auto* directory = child<QLineEdit>(page, "lineEdit_directory");
  // The directory plays no part in the login, so it stays open for editing while the other three
  // fields are locked.
  EXPECT_TRUE(directory->isEnabled());
  // Changes after the click do not reach the check.
  SyncerServerOptions_WebDAV late;
  // Starts from the values on the page and changes the password alone. If the running check read
  // the fields again, it would use the wrong password and the result below would not be "Success".
  page.get_server_options(late);
  late.password = "wrong-password";
  page.set_server_options(late);
  EXPECT_TRUE(spin_until([&] { return child<QPushButton>(page, "button_checkLogin")->isEnabled(); }));
  EXPECT_EQ(result(page), "Success");
  for (const char* name : {"lineEdit_serverURL", "lineEdit_username", "lineEdit_password"})
    EXPECT_TRUE(child<QLineEdit>(page, name)->isEnabled()) << name;
}

TEST_F(WebDAVPage, EditingAFieldClearsTheResultButFillingItDoesNot) {
  ASSERT_TRUE(server.ok());
  for (const char* name : {"lineEdit_serverURL", "lineEdit_username", "lineEdit_password", "lineEdit_directory"}) {
    SCOPED_TRACE(name);
    Partial_PrefsPage_Server_WebDAV page(nullptr);
    fill(page, server.url(), server.password());
    ASSERT_EQ(check(page), "Success");
    // Fills in the same values by program, as happens when a page is given its options again. This
    // must not count as editing, so the result stays.
    fill(page, server.url(), server.password());
    EXPECT_EQ(result(page), "Success");
    QTest::keyClicks(child<QLineEdit>(page, name), "x");
    // True is expected for the address, the user name and the password, whose change makes the
    // result stale. For the directory false is expected: the login check does not depend on it, so
    // "Success" remains.
    EXPECT_EQ(result(page).isEmpty(), std::string(name) != "lineEdit_directory");
  }
}

TEST_F(WebDAVPage, APageDestroyedDuringItsCheckIsNotTouchedByTheResult) {
  ASSERT_TRUE(server.ok());
  // Lives on the heap so that it can be destroyed in the middle of its check, at a point the test
  // chooses.
  auto* page = new Partial_PrefsPage_Server_WebDAV(nullptr);
  fill(*page, server.url(), server.password());
  // The mark comes before the click, so the request of this check cannot fall in front of it and
  // be missed by the wait below.
  const long mark = server.log_mark();
  QTest::mouseClick(child<QPushButton>(*page, "button_checkLogin"), Qt::LeftButton);
  delete page;
  // The request still happens; its outcome finds no page.
  EXPECT_TRUE(spin_until([&] { return !server.log_lines(mark, "PROPFIND").empty(); }));
  // The server's log may show the request before its outcome is back in this process. Running the
  // event loop a little longer lets a late delivery happen within this test, where touching the
  // deleted page would show.
  QTest::qWait(200);
}

}  // namespace Partial_PrefsPage_Server_WebDAVTest

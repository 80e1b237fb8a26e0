// The browser sign-in, the login check and the request step of the OAuth
// storages against the authorisation and Graph fakes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QHostAddress>
#include <QSettings>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "base/core/VNError_InternalError.h"
#include "base/network/NetworkAccess.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/VNError_Cloud_NoClientRegistration.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/storage/RemoteStorageCallbacks.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/support/TestOAuthStorage.h"
#include "library/prefs/SecurePreferences.h"
#include "library/support/FakeSecurePreferences.h"
#include "library/support/LogCapture.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"

namespace OAuthSignInTest {

// Every listener call in order: "state N", "success", "error R" (R the
// sign-in reason, "user" for a failed user query, "setup" for a missing
// client registration).
class SequenceListener : public RemoteStorageCallbacks {
 public:
  void on_oauth_success() override { add("success"); }
  void on_oauth_error(std::shared_ptr<const VNError> error) override {
    // A dynamic_cast on a pointer gives null for another type, so one error object can be tried
    // against each known class in turn.
    const auto* login = dynamic_cast<const VNError_Cloud_CannotLogin*>(error.get());
    // Tried before the reason is used, so a missing registration is recorded as "error setup"
    // whatever other class the error may also match.
    if (dynamic_cast<const VNError_Cloud_NoClientRegistration*>(error.get())) return add("error setup");
    add(login ? "error " + std::to_string(login->get_reason())
              : dynamic_cast<const VNError_Cloud_GetUserInfo*>(error.get()) ? "error user" : "error other");
  }
  // Only the new state is kept. In the sequences below 4 is Ready and 2 is NotLoggedIn, while 3 is
  // the state entered when a sign-in or login check begins.
  void on_state_change(RemoteStorageState, RemoteStorageState state) override {
    add("state " + std::to_string(static_cast<int>(state)));
  }
  // Returns a copy made under the lock, so a test can walk through it while callbacks still add
  // events.
  std::vector<std::string> events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // rfind with position 0 matches only at the start, so "error" finds both "error 5" and "error
  // user".
  bool has(const std::string& prefix) const {
    for (const std::string& e : events())
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }

 private:
  // Tests run check_login on a worker and read the events from the test's own thread, hence the
  // lock around each access.
  void add(const std::string& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(e);
  }
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// Sends the standard error stream to a file while it exists.
class StderrCapture {
 public:
  // Works on descriptor 2 and not on the stderr object, so text written straight to the descriptor
  // is caught too. The flush first sends anything buffered to the old target, and the duplicate in
  // saved_ is what restore() later puts back.
  StderrCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StderrCapture() { restore(); }
  // Ends the capture before reading, so anything written to stderr afterwards goes to the real
  // stream again. The rewind is needed because descriptor 2 shared its file position with file_
  // and left it at the end.
  std::string text() {
    restore();
    std::rewind(file_);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  // Runs from both text() and the destructor. Setting saved_ to -1 makes the second call do
  // nothing; otherwise it would use a descriptor that is already closed.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

// First half of the key under which the tokens are stored; entry_key() yields
// "testgroup.client+/=1" from it.
const char* const kGroup = "testgroup";

// Shared ground for the sign-in tests: a fake credential store, the fake servers, a stub browser
// and one listener attached to each storage from make(). The members are public because the case
// tables further down hold lambdas that work on a SignIn&.
class SignIn : public ::testing::Test {
 public:
  void SetUp() override {
    // The manager is a global that outlives a single test, so it is created only when none exists
    // yet.
    if (!network_access_manager) create_network_access_manager();
    set_secure_preferences(&store);
    ASSERT_TRUE(fakes.running());
  }
  void TearDown() override {
    // The storages go first, while the listener, the fakes and the global credential store they
    // were set up with are still there.
    storages.clear();
    set_secure_preferences(nullptr);
  }
  // The vector owns the storages through pointers, so a returned reference stays valid when a
  // later make() grows the vector. It lasts until TearDown.
  TestOAuthStorage& make(const OAuthServiceConfig& config) {
    storages.push_back(std::make_unique<TestOAuthStorage>(config));
    storages.back()->add_callbacks(&listener);
    return *storages.back();
  }
  TestOAuthStorage& make() { return make(fakes.config(kGroup)); }
  // Has to match the group and client id that fakes.config(kGroup) gives, joined by a dot, or the
  // tests would look at an entry the storage does not use.
  std::pair<std::string, std::string> entry_key() const {
    return {OAuthTokenStore::kService, std::string(kGroup) + ".client+/=1"};
  }
  // Puts a token pair the fakes accept into the credential store.
  OAuthTokens store_tokens() {
    const OAuthTokens tokens = fakes.issue_tokens();
    // Written straight into the fake's map and not through a storage, so a storage made afterwards
    // finds the tokens as if an earlier run had left them.
    store.entries[entry_key()] = OAuthTokenStore::to_text(tokens);
    return tokens;
  }
  // Returns true for either outcome, so a caller still has to compare the events to learn which
  // one came.
  bool wait_outcome(SequenceListener& l) {
    return spin_until([&] { return l.has("success") || l.has("error"); }, 15000);
  }
  // check_login refuses to run on the GUI thread, so it goes to a worker. EXPECT is used here
  // because ASSERT cannot be used in a function that returns a value.
  VNErrorPtr check_login_on_worker(TestOAuthStorage& storage) {
    VNErrorPtr error;
    EXPECT_TRUE(run_on_worker([&] { error = storage.check_login(); }));
    return error;
  }

  ScopedCloudTexts texts;
  FakeSecurePreferences store;
  FakeOAuthServices fakes;
  BrowserStub browser;
  SequenceListener listener;
  std::vector<std::unique_ptr<TestOAuthStorage>> storages;
};

// Empty secrets are skipped because find("") matches at position 0 of any text, and a missing
// token would then look like a leak.
bool contains_any(const std::string& text, const std::vector<std::string>& secrets) {
  for (const std::string& s : secrets)
    if (!s.empty() && text.find(s) != std::string::npos) return true;
  return false;
}

TEST_F(SignIn, RunsEndToEndWithPkceAndKeepsTokensOnlyInTheCredentialStore) {
  LogCapture logs;
  StderrCapture err;
  TestOAuthStorage& storage = make();
  storage.login();
  ASSERT_TRUE(wait_outcome(listener));
  // The listener's success and the browser's final page can come at different moments, so the page
  // is waited for separately before its text is read.
  ASSERT_TRUE(spin_until([&] { return browser.page_done(); }));
  const std::string stderr_text = err.text();

  EXPECT_EQ(listener.events(), (std::vector<std::string>{"state 3", "state 4", "success"}));
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Ready);
  EXPECT_EQ(browser.last_page().toStdString().find("Signed in; close this tab.") != std::string::npos, true);

  // One sign-in opens the browser once; the stub browser's network layer may
  // send that one address again when the fake drops the connection under load.
  EXPECT_EQ(browser.opened(), 1);
  const nlohmann::json authorize = fakes.oauth.requests("GET", "/authorize");
  ASSERT_GE(authorize.size(), 1u);
  // Repeats are tolerated only with the same query: a second sign-in with a new challenge or state
  // would differ here.
  for (const nlohmann::json& request : authorize) EXPECT_EQ(request["query"], authorize[0]["query"]);
  const std::string query = authorize[0]["query"];
  // The two halves of PKCE: the hashed challenge travels in the browser address, and the verifier
  // it was made from appears only in the token request checked below.
  EXPECT_NE(query.find("code_challenge_method=S256"), std::string::npos);
  EXPECT_NE(query.find("code_challenge="), std::string::npos);
  EXPECT_NE(query.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << query;
  const nlohmann::json token = fakes.oauth.requests("POST", "/token");
  ASSERT_EQ(token.size(), 1u);
  const std::string form = token[0]["body"];
  EXPECT_NE(form.find("code_verifier="), std::string::npos);
  // This configuration has no secret, so the field must be absent and not merely empty.
  EXPECT_EQ(form.find("client_secret"), std::string::npos);
  // The fake's code holds "+", "/" and "=": it was accepted, so it arrived intact.
  EXPECT_NE(form.find("code=code%2B%2F%3D"), std::string::npos) << form;

  ASSERT_EQ(store.entries.count(entry_key()), 1u);
  const OAuthTokens kept = OAuthTokenStore::from_text(store.entries[entry_key()]);
  ASSERT_FALSE(kept.access_token.empty());
  // The fake's tokens hold characters that encoding often damages; finding them unchanged shows
  // that the round trip through to_text and from_text keeps them.
  EXPECT_NE(kept.access_token.find("+/="), std::string::npos);
  EXPECT_FALSE(kept.refresh_token.empty());

  // The code is listed in its plain form; the same value appears as "code%2B%2F%3D" in the token
  // request above.
  const std::vector<std::string> secrets = {kept.access_token, kept.refresh_token, "code+/="};
  QSettings settings;
  for (const QString& key : settings.allKeys())
    EXPECT_FALSE(contains_any(settings.value(key).toString().toStdString(), secrets)) << key.toStdString();
  // The raw file is searched as well, because toString() gives an empty string for value types it
  // cannot convert. If no such file can be opened there is nothing to search.
  QFile file(settings.fileName());
  if (file.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(contains_any(file.readAll().toStdString(), secrets));
  }
  for (const std::string& line : logs.lines()) {
    EXPECT_FALSE(contains_any(line, secrets)) << line;
    // The browser messages belong on stderr, where they are looked for below, and must not show up
    // in the log as well.
    EXPECT_EQ(line.find("browser!"), std::string::npos) << line;
  }
  EXPECT_FALSE(contains_any(stderr_text, secrets)) << stderr_text;
  // Finding the fixed lines also proves that the capture worked; an empty capture would pass the
  // search for secrets without testing anything.
  for (const char* fixed : {"open browser!\n", "close browser!\n", "Link changed!\n", "Linking succeeded.\n"})
    EXPECT_NE(stderr_text.find(fixed), std::string::npos) << fixed;
  // Qt NetworkAuth's own lines would carry codes and tokens.
  QLoggingCategory networkauth("qt.networkauth.oauth2");
  EXPECT_FALSE(networkauth.isWarningEnabled());
  EXPECT_FALSE(networkauth.isDebugEnabled());
}

TEST_F(SignIn, RedirectListenerTakesOneCallbackOnLoopbackOnly) {
  TestOAuthStorage& storage = make();
  storage.login();
  // Read directly after login(), so the listener must already have its port by the time login()
  // returns.
  const QUrl redirect(storage.flow()->redirect_uri());
  EXPECT_EQ(redirect.host(), "127.0.0.1");
  ASSERT_TRUE(wait_outcome(listener));
  ASSERT_TRUE(spin_until([&] { return browser.page_done(); }));
  // Closed once its one callback was read.
  QTcpSocket late;
  late.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(redirect.port()));
  // A refused connection is the pass; a listener still open on the port would accept it within the
  // two seconds.
  EXPECT_FALSE(late.waitForConnected(2000));
}

// One way for a sign-in to go wrong. A case either changes the settings of the authorisation fake
// or puts a fault on /token, and names the reason the listener should receive.
struct FailCase {
  const char* name;
  nlohmann::json settings;     // for the authorisation fake
  const char* token_fault;     // fault kind on /token, or ""
  double fault_seconds;
  int reason;                  // the expected VNError_Cloud_CannotLogin reason
};

class SignInFailure : public SignIn, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SignInFailure, EndsNotLoggedInWithTheCause) {
  const FailCase& c = GetParam();
  // Cases that work through a fault pass nullptr, which makes a null json value, and leave the
  // fake's settings alone.
  if (!c.settings.is_null()) fakes.set(c.settings);
  // Qt's network layer sends a request again once when a kept-alive
  // connection drops before any answer: the fault stays for that one too.
  if (*c.token_fault) fakes.oauth.fault("/token", c.token_fault, 2, 500, c.fault_seconds);
  TestOAuthStorage& storage = make();
  StderrCapture err;
  storage.login();
  ASSERT_TRUE(wait_outcome(listener));
  // The state falls back before the error is reported. For "denied" the list is "state 3", "state
  // 2", "error 1".
  EXPECT_EQ(listener.events(),
            (std::vector<std::string>{"state 3", "state 2", "error " + std::to_string(c.reason)}));
  EXPECT_EQ(storage.get_state(), RemoteStorageState::NotLoggedIn);
  // A failed sign-in must leave no entry behind, or a later start would take it for a stored
  // login.
  EXPECT_EQ(store.entries.count(entry_key()), 0u);
  EXPECT_NE(err.text().find("Linking failed.\n"), std::string::npos);
}

// A wrong state, a missing code and an unreadable token answer share reason 0. A 500 and a dropped
// connection share 5, while a stalled answer gets 6 and a refusal 1. The last argument turns the
// case name into the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, SignInFailure,
    ::testing::Values(FailCase{"denied", {{"deny", true}}, "", 0, 1},
                      FailCase{"wrong_state", {{"wrong_state", true}}, "", 0, 0},
                      FailCase{"no_code", {{"no_code", true}}, "", 0, 0},
                      FailCase{"token_500", {{"token_mode", "fail"}}, "", 0, 5},
                      FailCase{"token_not_json", {{"token_mode", "garbage"}}, "", 0, 0},
                      FailCase{"token_dropped", nullptr, "drop", 0, 5},
                      FailCase{"token_stalled", nullptr, "delay", 4, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignIn, BusyPortFailsAtOnceWithoutBrowser) {
  QTcpServer squatter;
  // Port 0 lets the system choose a free port. The squatter keeps listening for the whole test, so
  // the storage cannot bind the same one.
  ASSERT_TRUE(squatter.listen(QHostAddress(QHostAddress::LocalHost), 0));
  OAuthServiceConfig config = fakes.config(kGroup);
  config.redirect_port = squatter.serverPort();
  TestOAuthStorage& storage = make(config);
  LogCapture log;
  storage.login();
  // Compared without waiting, so the failure has to be reported before login() returns.
  EXPECT_EQ(listener.events(), (std::vector<std::string>{"state 3", "state 2", "error 0"}));
  EXPECT_EQ(browser.opened(), 0);
  // The log says why, naming the port.
  const std::string port = "port " + std::to_string(config.redirect_port) + " ";
  int named = 0;
  // Adding the bool counts the matching lines. The space that ends the search text keeps port 4000
  // from matching "port 40001 ".
  for (const std::string& line : log.lines()) named += line.find(port) != std::string::npos;
  EXPECT_EQ(named, 1);
}

TEST_F(SignIn, WithoutAClientRegistrationNothingStartsAndTheMessageNamesTheMissingValue) {
  struct Case {
    const char* name;
    bool id;
    bool secret_needed;
    bool secret;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"no client id", false, false, false, {"VINDRAL_TEST_CLIENT_ID"}},
      {"no secret where the service needs one", true, true, false, {"VINDRAL_TEST_CLIENT_SECRET"}},
      {"neither", false, true, false, {"VINDRAL_TEST_CLIENT_ID", "VINDRAL_TEST_CLIENT_SECRET"}},
      {"a secret without the id", false, true, true, {"VINDRAL_TEST_CLIENT_ID"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one listener, so the events of the previous case have to go before the next
    // login().
    listener.clear();
    OAuthServiceConfig config = fakes.config(kGroup);
    config.service_name = "Test Drive";
    config.client_id_variable = "VINDRAL_TEST_CLIENT_ID";
    if (!c.id) config.client_id.clear();
    // Naming a secret variable is what makes the secret required: the first case leaves it out and
    // expects only the client id to be reported missing.
    if (c.secret_needed) config.client_secret_variable = "VINDRAL_TEST_CLIENT_SECRET";
    if (c.secret) config.client_secret = "hush+/=";
    TestOAuthStorage& storage = make(config);
    storage.login();
    // There is no "state 3" here, so the sign-in is turned down before it begins, and again before
    // login() returns.
    EXPECT_EQ(listener.events(), (std::vector<std::string>{"state 2", "error setup"}));
    EXPECT_EQ(browser.opened(), 0);
    // The login check must give the same setup error as login() did, not a failed user query.
    const VNErrorPtr error = check_login_on_worker(storage);
    const auto* setup = dynamic_cast<const VNError_Cloud_NoClientRegistration*>(error.get());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->get_missing(), c.missing);
    const std::string message = setup->get_message();
    for (const std::string& name : c.missing) EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_NE(message.find("Test Drive"), std::string::npos) << message;
    EXPECT_NE(message.find("README"), std::string::npos) << message;
    // The message may name the variables but not show a value. This matters in the last case,
    // where a secret is set and only the id is missing.
    EXPECT_EQ(message.find("hush"), std::string::npos) << message;
    EXPECT_EQ(setup->get_short_message(), "Sign-in to Test Drive is not set up in this program.");
  }
  // Checked once after the loop, so it covers both login() and check_login() in all the cases.
  EXPECT_TRUE(fakes.graph.journal().empty());
  EXPECT_TRUE(fakes.oauth.requests("POST", "/token").empty());
}

TEST_F(SignIn, AServiceWithASecretSendsItInBothTokenRequestsAndNowhereElse) {
  LogCapture logs;
  StderrCapture err;
  const std::string secret = "hush+/=7";
  // The fake gets the same secret as the configuration below, so both sides agree on it.
  fakes.set({{"client_secret", secret}});
  OAuthServiceConfig config = fakes.config(kGroup);
  config.client_secret_variable = "VINDRAL_TEST_CLIENT_SECRET";
  config.client_secret = secret;
  TestOAuthStorage& storage = make(config);
  storage.login();
  ASSERT_TRUE(wait_outcome(listener));
  EXPECT_EQ(listener.events(), (std::vector<std::string>{"state 3", "state 4", "success"}));
  bool refreshed = false, done = false;
  // Two flags are needed: done ends the wait for either outcome, while refreshed keeps whether the
  // renewal worked.
  storage.flow()->refresh([&](bool ok) {
    refreshed = ok;
    done = true;
  });
  ASSERT_TRUE(spin_until([&] { return done; }, 15000));
  EXPECT_TRUE(refreshed);
  const nlohmann::json token = fakes.oauth.requests("POST", "/token");
  // One request exchanges the code and the other renews the token; both have to carry the secret.
  ASSERT_EQ(token.size(), 2u);
  // "hush+/=7" becomes "hush%2B%2F%3D7" in a form body. The searches below look for both
  // spellings, since a leaked request body would show only the encoded one.
  const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(secret)).toStdString();
  for (const nlohmann::json& request : token)
    EXPECT_NE(request["body"].get<std::string>().find("client_secret=" + encoded), std::string::npos);
  const nlohmann::json authorize = fakes.oauth.requests("GET", "/authorize");
  ASSERT_GE(authorize.size(), 1u);
  EXPECT_EQ(authorize[0]["query"].get<std::string>().find("client_secret"), std::string::npos);
  const std::string stderr_text = err.text();
  EXPECT_FALSE(contains_any(stderr_text, {secret, encoded})) << stderr_text;
  for (const std::string& line : logs.lines()) EXPECT_FALSE(contains_any(line, {secret, encoded})) << line;
  QSettings settings;
  for (const QString& key : settings.allKeys())
    EXPECT_FALSE(contains_any(settings.value(key).toString().toStdString(), {secret, encoded})) << key.toStdString();
  for (const auto& [key, value] : store.entries) EXPECT_FALSE(contains_any(value, {secret, encoded}));
}

// Walks one variable through unset, set and empty. It is removed at the start, so a value
// inherited from the shell cannot change the first result, and again at the end, so later tests in
// the process do not see it.
TEST(OAuthClientValue, TheEnvironmentOverridesTheBuildsValueWhenSet) {
  const char* const kVariable = "VINDRAL_TEST_OAUTH_CLIENT_VALUE";
  unsetenv(kVariable);
  EXPECT_EQ(oauth_client_value(kVariable, "built"), "built");
  setenv(kVariable, "from-environment", 1);
  EXPECT_EQ(oauth_client_value(kVariable, "built"), "from-environment");
  // Set but empty: no registration, whatever the build names.
  setenv(kVariable, "", 1);
  EXPECT_EQ(oauth_client_value(kVariable, "built"), "");
  unsetenv(kVariable);
}

// A free port for a fixed-port listener: bound, read and let go.
int free_port() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}

// A named scenario with its own body, for tests that share the SignIn fixture but have too little
// in common for a table of values.
struct EdgeCase {
  const char* name;
  std::function<void(SignIn&)> run;
};

class SignInEdge : public SignIn, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SignInEdge, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SignInEdge,
    ::testing::Values(
        EdgeCase{"second_login_on_another_storage_wins",
                 [](SignIn& t) {
                   // One fixed port: the second sign-in must close the first one's listener.
                   const int port = free_port();
                   // The first storage uses another group, so its tokens would be kept under a
                   // different entry than the one the fixture looks at.
                   OAuthServiceConfig a_config = t.fakes.config("groupa");
                   a_config.redirect_port = port;
                   OAuthServiceConfig b_config = t.fakes.config(kGroup);
                   b_config.redirect_port = port;
                   // Declared before the storage that calls it, so it is destroyed after that
                   // storage.
                   SequenceListener a_listener;
                   auto a = std::make_unique<TestOAuthStorage>(a_config);
                   a->add_callbacks(&a_listener);
                   TestOAuthStorage& b = t.make(b_config);
                   // Holding the browser lets both logins start before either page is followed.
                   // Without it the first sign-in could finish before the second one begins.
                   t.browser.hold();
                   a->login();
                   b.login();
                   t.browser.release();
                   ASSERT_TRUE(t.wait_outcome(t.listener));
                   EXPECT_EQ(t.listener.events(), (std::vector<std::string>{"state 3", "state 4", "success"}));
                   // The replaced sign-in stays at its first event: its listener is told of
                   // neither a success nor an error.
                   EXPECT_EQ(a_listener.events(), (std::vector<std::string>{"state 3"}));
                   EXPECT_EQ(t.browser.opened(), 2);
                 }},
        EdgeCase{"login_with_a_valid_token_still_opens_the_browser",
                 [](SignIn& t) {
                   // Kept for the comparison at the end: login() must fetch a new token even
                   // though this one would still be accepted.
                   const OAuthTokens old = t.store_tokens();
                   TestOAuthStorage& s = t.make();
                   s.login();
                   ASSERT_TRUE(t.wait_outcome(t.listener));
                   EXPECT_EQ(t.browser.opened(), 1);
                   EXPECT_EQ(t.listener.events(), (std::vector<std::string>{"state 3", "state 4", "success"}));
                   EXPECT_NE(OAuthTokenStore::from_text(t.store.entries[t.entry_key()]).access_token,
                             old.access_token);
                 }},
        EdgeCase{"logout_then_check_login_is_not_logged_in",
                 [](SignIn& t) {
                   t.store_tokens();
                   TestOAuthStorage& s = t.make();
                   // Shows first that the stored tokens do work, so the failure after logout() can
                   // only come from the sign-out.
                   ASSERT_EQ(t.check_login_on_worker(s), nullptr);
                   s.logout();
                   EXPECT_EQ(t.store.entries.count(t.entry_key()), 0u);
                   const VNErrorPtr error = t.check_login_on_worker(s);
                   EXPECT_NE(dynamic_cast<const VNError_Cloud_GetUserInfo*>(error.get()), nullptr);
                   EXPECT_EQ(s.get_state(), RemoteStorageState::NotLoggedIn);
                 }},
        EdgeCase{"logout_after_the_last_login_warns_and_calls_no_oauth_listener",
                 [](SignIn& t) {
                   TestOAuthStorage& s = t.make();
                   s.login();
                   ASSERT_TRUE(t.wait_outcome(t.listener));
                   // Drops the events of the sign-in, so the list compared below holds just what
                   // logout() causes.
                   t.listener.clear();
                   LogCapture logs;
                   StderrCapture err;
                   s.logout();
                   EXPECT_EQ(t.listener.events(), (std::vector<std::string>{"state 2"}));
                   bool warned = false;
                   for (const std::string& line : logs.lines())
                     warned = warned || line.find("ERROR: Application is not linked!") != std::string::npos;
                   EXPECT_TRUE(warned);
                   // The capture began after the sign-in had succeeded, so this line is written by
                   // the sign-out and is not left over from the login.
                   EXPECT_NE(err.text().find("Linking succeeded.\n"), std::string::npos);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A starting condition for check_login and the traffic it should cause: me_requests counts the
// GETs of /v1.0/me, renewals the POSTs to /token.
struct CheckCase {
  const char* name;
  std::function<void(SignIn&)> before;  // before the storage is made
  bool signed_in;
  size_t me_requests;
  size_t renewals;
};

class CheckLogin : public SignIn, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckLogin, WorksFromTheStoredTokens) {
  const CheckCase& c = GetParam();
  // Runs before the storage exists, so the tokens, faults and scripted store answers are in place
  // however early the storage reads them.
  c.before(*this);
  TestOAuthStorage& storage = make();
  const VNErrorPtr error = check_login_on_worker(storage);
  EXPECT_EQ(error == nullptr, c.signed_in) << (error ? error->get_full_message() : "");
  if (!c.signed_in) {
    EXPECT_NE(dynamic_cast<const VNError_Cloud_GetUserInfo*>(error.get()), nullptr);
  }
  // The listener sees state changes but no "success" or "error"; the result of a login check goes
  // to its caller through the return value.
  EXPECT_EQ(listener.events(),
            (std::vector<std::string>{"state 3", c.signed_in ? "state 4" : "state 2"}));
  EXPECT_EQ(fakes.graph.requests("GET", "/v1.0/me").size(), c.me_requests);
  EXPECT_EQ(fakes.oauth.requests("POST", "/token").size(), c.renewals);
}

// An invalidated token gives one refused GET, one renewal and a second GET, hence 2 and 1. If the
// renewal fails there is no second GET, hence 1 and 1. With two 401 answers in a row the check
// stops after the second GET. When the store is empty or fails, one GET still goes out, but no
// renewal follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLogin,
    ::testing::Values(
        CheckCase{"stored_tokens", [](SignIn& t) { t.store_tokens(); }, true, 1, 0},
        CheckCase{"nothing_stored", [](SignIn&) {}, false, 1, 0},
        CheckCase{"invalidated_token_is_renewed_once",
                  [](SignIn& t) {
                    t.store_tokens();
                    t.fakes.set({{"invalidate", true}});
                  },
                  true, 2, 1},
        CheckCase{"renewal_fails",
                  [](SignIn& t) {
                    t.store_tokens();
                    t.fakes.set({{"invalidate", true}, {"token_mode", "fail"}});
                  },
                  false, 1, 1},
        CheckCase{"second_401_is_not_retried",
                  [](SignIn& t) {
                    t.store_tokens();
                    t.fakes.graph.fault("/v1.0/me", "status", 2, 401);
                  },
                  false, 2, 1},
        CheckCase{"credential_store_fails",
                  [](SignIn& t) {
                    t.store_tokens();
                    t.store.script({5, "store locked", -1});
                  },
                  false, 1, 0},
        CheckCase{"credential_store_answers_late",
                  [](SignIn& t) {
                    t.store_tokens();
                    t.store.script({0, "", 400});
                  },
                  true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignIn, RenewedTokensAreWrittenBack) {
  const OAuthTokens old = store_tokens();
  fakes.set({{"invalidate", true}});
  TestOAuthStorage& storage = make();
  ASSERT_EQ(check_login_on_worker(storage), nullptr);
  const OAuthTokens now = OAuthTokenStore::from_text(store.entries[entry_key()]);
  EXPECT_NE(now.access_token, old.access_token);
  // The renewal replaces the refresh token too, so writing back just the access token would leave
  // an outdated one for the next renewal.
  EXPECT_NE(now.refresh_token, old.refresh_token);
  const std::string form = fakes.oauth.requests("POST", "/token").at(0)["body"];
  EXPECT_NE(form.find("grant_type=refresh_token"), std::string::npos);
}

// The address comes from a function because the ports of the fakes are known only once they run,
// which is after the table is built.
struct TokenCase {
  const char* name;
  std::function<std::string(FakeOAuthServices&)> url;
  bool carries_token;
};

class TokenScope : public SignIn, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenScope, GoesOnlyToTheApiRoot) {
  const TokenCase& c = GetParam();
  store_tokens();
  TestOAuthStorage& storage = make();
  const QUrl url(QString::fromStdString(c.url(fakes)));
  // The reply is ignored on purpose: some of these addresses need not give a useful answer, and
  // only the request that arrived matters.
  ASSERT_TRUE(run_on_worker([&] { (void)storage.get(url); }));
  // Joining both journals lets one check cover whichever server was addressed, and a size of 1
  // also rules out a repeated request.
  nlohmann::json all = fakes.graph.journal();
  for (const auto& e : fakes.oauth.journal()) all.push_back(e);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["headers"].contains("authorization"), c.carries_token);
}

// The two refused addresses each differ from the API root in one part, the host name or the port.
// "localhost" with the same port leads to the same server, yet it must not receive the token.
INSTANTIATE_TEST_SUITE_P(
    Addresses, TokenScope,
    ::testing::Values(
        TokenCase{"api_root", [](FakeOAuthServices& f) { return f.graph.url("/v1.0/me"); }, true},
        TokenCase{"same_port_other_host_name",
                  [](FakeOAuthServices& f) {
                    return "http://localhost:" + std::to_string(f.graph.port()) + "/_download/none";
                  },
                  false},
        TokenCase{"same_host_other_port", [](FakeOAuthServices& f) { return f.oauth.url("/authorize"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignIn, SecondRequestWhileOneIsPendingIsRefusedAtOnce) {
  store_tokens();
  TestOAuthStorage& storage = make();
  fakes.graph.fault("/v1.0/me", "delay", 1, 0, 1.5);
  // Atomic because the thread sets it while this one polls it. first_error can be a plain int, as
  // it is read only after join().
  std::atomic<bool> first_done{false};
  int first_error = -1;
  std::thread first([&] {
    VNResult<RemoteStorage_OAuth_Base::Reply> r = storage.get(QUrl(QString::fromStdString(fakes.graph.url("/v1.0/me"))));
    // -2 marks a call that returned an error instead of a reply, and -1 means that it did not get
    // this far.
    first_error = r.get_error() ? -2 : r.value().error;
    first_done = true;
  });
  // Waits until the fake has seen the first request, so the second one surely meets a pending one.
  ASSERT_TRUE(spin_until([&] { return !fakes.graph.requests("GET", "/v1.0/me").empty(); }));
  VNErrorPtr second;
  // The limit of 1000 ms is shorter than the 1.5 s delay of the first answer, so a call that
  // merely queued behind it would fail here.
  ASSERT_TRUE(run_on_worker([&] {
    second = storage.get(QUrl(QString::fromStdString(fakes.graph.url("/v1.0/me")))).get_error();
  }, 1000));
  const auto* refused = dynamic_cast<const VNError_NetworkError*>(second.get());
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->get_argument(), "another request is pending");
  EXPECT_TRUE(spin_until([&] { return first_done.load(); }));
  first.join();
  // The refusal must not disturb the first request, which still ends without an error.
  EXPECT_EQ(first_error, 0);
}

TEST_F(SignIn, StalledRequestEndsWithTimeout) {
  store_tokens();
  TestOAuthStorage& storage = make();
  // The answer comes 2 s after the storage's own time limit, while the worker may run just 1.5 s
  // past that limit. With a limit of 3000 ms that means an answer at 5 s and a cut-off at 4.5 s,
  // so a pass cannot come from the late answer.
  fakes.graph.fault("/v1.0/me", "delay", 1, 0, FakeOAuthServices::kTimeoutMs / 1000.0 + 2);
  int error = -1;
  ASSERT_TRUE(run_on_worker([&] {
    VNResult<RemoteStorage_OAuth_Base::Reply> r = storage.get(QUrl(QString::fromStdString(fakes.graph.url("/v1.0/me"))));
    error = r.get_error() ? -2 : r.value().error;
  }, FakeOAuthServices::kTimeoutMs + 1500));
  // The timeout arrives as an error number inside a reply; a failed result would have given -2.
  EXPECT_EQ(error, 4);
}

TEST_F(SignIn, CheckLoginOnTheGuiThreadIsRefusedWithASoftAssertion) {
  CrashLogRecorder reports;
  store_tokens();
  TestOAuthStorage& storage = make();
  // Called directly and not through the worker helper, because the test body itself runs on the
  // GUI thread.
  const VNErrorPtr error = storage.check_login();
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(error.get()), nullptr);
  EXPECT_TRUE(reports.has_tag("assert RemoteStorage_OAuth_Base::check_login"));
  // The refusal has to come before any request goes out, although usable tokens are stored.
  EXPECT_TRUE(fakes.graph.journal().empty());
}

}  // namespace OAuthSignInTest

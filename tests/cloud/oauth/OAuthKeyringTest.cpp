// The sign-in's tokens in the real credential store: the throwaway keyring
// that scripts/services.sh starts, through SecurePreferences_Qt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/core/StringUtils.h"
#include "base/network/NetworkAccess.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/support/TestOAuthStorage.h"
#include "library/prefs/SecurePreferences.h"
#include "library/prefs/SecurePreferences_Qt.h"
#include "support/QtSpin.h"

namespace OAuthKeyringTest {

// Points the process at the test bus once for the suite, then gives each test its own store, fakes
// and browser stub. Without the variable SetUp skips the test, so the user's own keyring is not
// touched.
class Keyring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* bus = std::getenv("VINDRAL_TEST_SECRET_BUS");
    if (!bus || !*bus) return;
    // Set before the first job connects; the bus is the throwaway one only.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
  }
  void SetUp() override {
    const char* bus = std::getenv("VINDRAL_TEST_SECRET_BUS");
    if (!bus || !*bus) GTEST_SKIP() << "no throwaway credential store (scripts/test starts one)";
    if (!network_access_manager) create_network_access_manager();
    set_secure_preferences(&store);
    ASSERT_TRUE(fakes.running());
  }
  // Clears the global pointer while the store member still exists, since the fixture's members are
  // destroyed after this.
  void TearDown() override { set_secure_preferences(nullptr); }

  ScopedCloudTexts texts;
  SecurePreferences_Qt store;
  FakeOAuthServices fakes;
  BrowserStub browser;
};

TEST_F(Keyring, SignInIsKeptForTheNextStartAndRemovedBySignOut) {
  // The random suffix gives each run its own entry, so one left by an earlier run cannot make the
  // test pass.
  const OAuthServiceConfig config = fakes.config("keyring-" + random_alphanumeric_string(8));
  const std::string key = config.group + "." + config.client_id;
  {
    // The inner scope destroys this storage, so the second one has to get its tokens from the
    // keyring.
    TestOAuthStorage first(config);
    first.login();
    ASSERT_TRUE(spin_until([&] { return first.get_state() == RemoteStorageState::Ready; }));
  }
  VNResult<std::string> kept = store.read_text_synchronous(OAuthTokenStore::kService, key);
  ASSERT_FALSE(kept.get_error()) << kept.get_error()->get_full_message();
  EXPECT_FALSE(OAuthTokenStore::from_text(kept.value()).access_token.empty());

  // A later start reads the entry and checks the sign-in without the browser.
  TestOAuthStorage second(config);
  VNErrorPtr error;
  ASSERT_TRUE(run_on_worker([&] { error = second.check_login(); }));
  EXPECT_EQ(error, nullptr);
  // Still the one opening from first.login(); a second would mean that the check fell back to the
  // browser.
  EXPECT_EQ(browser.opened(), 1);

  second.logout();
  // A read error stands for the removed entry; polling allows the removal to finish after logout()
  // returns.
  ASSERT_TRUE(spin_until([&] { return store.read_text_synchronous(OAuthTokenStore::kService, key).get_error() != nullptr; }));
}

}  // namespace OAuthKeyringTest

// Runs against the throwaway credential store that scripts/services.sh
// starts on a private session bus; it never looks for the user's own.
#include "library/prefs/SecurePreferences_Qt.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/core/StringUtils.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/VNError_QKeychain.h"
#include "library/support/FilesContaining.h"
#include "library/support/LogCapture.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace secure_preferences_qt_test {

const std::string kService = "Vindral (WebDAV)";

// Gives each test its own store object and the English core texts. Without the variable that names
// the private bus, all tests of this fixture are skipped.
class Keyring : public testing::Test {
 protected:
  // Runs once, before the first test of the suite. Returning early here does not skip anything,
  // which is why SetUp looks at the variable again.
  static void SetUpTestSuite() {
    const char* bus = getenv("VINDRAL_TEST_SECRET_BUS");
    if (!bus || !*bus) return;
    // Set before the first job connects; the bus is the throwaway one only.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
    // Starting a session bus automatically over X11 needs DISPLAY; without it, a private bus that
    // cannot be reached shows up as an error and not as some other bus.
    unsetenv("DISPLAY");
  }
  void SetUp() override {
    const char* bus = getenv("VINDRAL_TEST_SECRET_BUS");
    if (!bus || !*bus) GTEST_SKIP() << "no throwaway credential store (scripts/test starts one)";
    // The expected "No key found for" message further down needs these texts to be registered.
    register_core_texts(pool.pool());
  }
  // A key of its own for each test run, outside ASCII.
  static std::string fresh_key(const char* what) { return std::string("jörg@dav-") + what + "-" + random_alphanumeric_string(8); }

  ScopedTranslationPool pool;
  SecurePreferences_Qt store;
};

// Gives null both for a missing error and for one of another type. The result points into the
// error object, so the caller must keep that alive while using it.
const VNError_QKeychain* keychain_error(const VNErrorPtr& e) { return dynamic_cast<const VNError_QKeychain*>(e.get()); }

// Without a session bus libsecret fails with the bus's words as OtherError;
// that is no store on this desktop. Other failures keep their code.
TEST(KeyringErrors, AStoreUnreachableForWantOfASessionBusIsNoStore) {
  struct Case {
    int code;
    const char* text;
    int want;
  };
  // Only code 7 is looked at more closely: if its text speaks of the bus, it becomes 5, the "No
  // key-chain available." error. The fourth row is also a 7, but it comes from a store that did
  // answer, so it stays 7. The last row mentions dbus under code 4 and stays 4.
  const Case cases[] = {
      {7, "Failed to execute child process \u201cdbus-launch\u201d (No such file or directory)", 5},
      {7, "Cannot autolaunch D-Bus without X11 $DISPLAY", 5},
      {7, "Could not connect: the message bus is gone", 5},
      {7, "Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d", 7},
      {1, "Entry not found", 1},
      {4, "dbus says no", 4},
  };
  for (const Case& c : cases) {
    const VNErrorPtr error = SecurePreferences_Qt::make_error(c.code, c.text, "k");
    const auto* store_error = dynamic_cast<const VNError_QKeychain*>(error.get());
    ASSERT_NE(store_error, nullptr);
    EXPECT_EQ(store_error->get_error_code(), c.want) << c.text;
    // The text is kept unchanged even where the code was replaced, so the cause can still be read
    // from the error.
    EXPECT_EQ(store_error->get_error_text(), c.text);
  }
}

TEST_F(Keyring, SaveReadOverwriteAndRemoveThroughTheStore) {
  const std::string key = fresh_key("road");
  ASSERT_TRUE(store.save_text_synchronous(kService, key, "erstes Passwort ✓").ok());
  VNResult<std::string> first = store.read_text_synchronous(kService, key);
  // The streamed part is evaluated only when the assertion fails, so the error is not dereferenced
  // when there is none.
  ASSERT_TRUE(first.has_value()) << first.get_error()->get_full_message();
  EXPECT_EQ(first.value(), "erstes Passwort ✓");

  // Saving under an existing key replaces the text; no remove is needed in between.
  ASSERT_TRUE(store.save_text_synchronous(kService, key, "zweites, 密码").ok());
  VNResult<std::string> second = store.read_text_synchronous(kService, key);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second.value(), "zweites, 密码");
  // Another service name is another entry.
  EXPECT_FALSE(store.read_text_synchronous("Vindral (other)", key).has_value());

  VNResult<void> removed = store.remove_synchronous(kService, key);
  ASSERT_TRUE(removed.ok()) << removed.get_error()->get_full_message();
  VNResult<std::string> gone = store.read_text_synchronous(kService, key);
  EXPECT_FALSE(gone.has_value());
  const VNError_QKeychain* e = keychain_error(gone.get_error());
  ASSERT_NE(e, nullptr);
  // A removed entry reads like one that never existed: code 1, with the key carried in the error.
  EXPECT_EQ(e->get_error_code(), 1);
  EXPECT_EQ(e->get_entry_key(), key);
  EXPECT_EQ(e->get_message(), "No key found for '" + key + "'.");
}

TEST_F(Keyring, AsynchronousFormsReportThroughTheirCallbacks) {
  const std::string key = fresh_key("async");
  int saved = 0;
  store.save_text(kService, key, "asynchron", [&] { ++saved; }, [&](const VNErrorPtr&) { ADD_FAILURE(); });
  // The callbacks arrive only while the event loop runs, so each step spins until its result is
  // there before the next job starts.
  ASSERT_TRUE(spin_until([&] { return saved > 0; }));
  std::string text;
  store.read_text(kService, key, [&](const std::string& t) { text = t; }, [&](const VNErrorPtr&) { ADD_FAILURE(); });
  // An empty text means that nothing has arrived yet, which works because the saved text is not
  // empty.
  ASSERT_TRUE(spin_until([&] { return !text.empty(); }));
  EXPECT_EQ(text, "asynchron");
  int removed = 0;
  // Either callback may be null. If the remove failed, nothing would be called and the wait below
  // would fail the test.
  store.remove(kService, key, [&] { ++removed; }, nullptr);
  ASSERT_TRUE(spin_until([&] { return removed > 0; }));
  VNErrorPtr missing;
  store.read_text(kService, key, nullptr, [&](const VNErrorPtr& e) { missing = e; });
  ASSERT_TRUE(spin_until([&] { return missing != nullptr; }));
  ASSERT_NE(keychain_error(missing), nullptr);
  EXPECT_EQ(keychain_error(missing)->get_error_code(), 1);
  // The counts are compared after all the later event loop runs, so a callback that came twice
  // would be noticed here.
  EXPECT_EQ(saved + removed, 2);
}

TEST_F(Keyring, EmptyCallbacksStartTheJobAndReportNothing) {
  const std::string key = fresh_key("quiet");
  CrashLogRecorder recorder;
  store.save_text(kService, key, "still stored", nullptr, nullptr);
  // The store runs jobs in order, so the read sees the save.
  VNResult<std::string> r = store.read_text_synchronous(kService, key);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value(), "still stored");
  // This does not wait for the outcome either; the read that follows is queued behind the remove
  // and must find nothing.
  store.remove(kService, key, nullptr, nullptr);
  EXPECT_FALSE(store.read_text_synchronous(kService, key).has_value());
  EXPECT_EQ(recorder.count(), 0u);
}

// Follows one secret through save, read, a failed lookup and removal, then searches the files in
// the sandbox home, the log lines, the crash reports and the error messages for it. The sandbox,
// the recorder and the log capture are set up first so that they cover every step.
TEST_F(Keyring, NoSecretReachesFilesLogsOrMessages) {
  SettingsSandbox sandbox;
  CrashLogRecorder recorder;
  LogCapture log;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  ASSERT_TRUE(registry.load_all().ok());
  const std::string key = fresh_key("search");
  // The server and the entry key may be written to the preferences; only the secret must stay out.
  // This write also makes sure that the sandbox holds a file to search.
  ASSERT_TRUE(registry.write_section("preferences", {{"cloud-sync", {{"server", "dav.example.org"}, {"key", key}}}}).ok());

  // The ASCII part is what a search of escaped or encoded text still finds.
  const std::string token = "S3cr3t" + random_alphanumeric_string(16);
  const std::string secret = token + "-пароль";
  std::vector<std::string> messages;
  auto note = [&](const VNErrorPtr& e) {
    if (e) messages.push_back(e->get_full_message() + "\n" + e->get_short_message());
  };
  VNResult<void> saved = store.save_text_synchronous(kService, key, secret);
  ASSERT_TRUE(saved.ok());
  VNResult<std::string> read = store.read_text_synchronous(kService, key);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read.value(), secret);
  // The lookup under a different key fails while the secret is still stored, so this message is
  // made at a time when a leak would be possible.
  note(store.read_text_synchronous(kService, key + "-other").get_error());
  ASSERT_TRUE(store.remove_synchronous(kService, key).ok());
  note(store.read_text_synchronous(kService, key).get_error());
  // Both lookups must have failed; otherwise the search through the messages below would have less
  // to look at and prove little.
  ASSERT_EQ(messages.size(), 2u);

  // Without this check, an empty home directory would let the file search pass with nothing
  // searched.
  EXPECT_GT(count_files(sandbox.home()), 0);
  EXPECT_EQ(files_containing(sandbox.home(), token), std::vector<std::string>{});
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
  for (const auto& r : recorder.reports()) {
    EXPECT_EQ((r.tag + r.context + r.payload).find(token), std::string::npos) << r.payload;
  }
  for (const std::string& m : messages) EXPECT_EQ(m.find(token), std::string::npos) << m;
}

}  // namespace secure_preferences_qt_test

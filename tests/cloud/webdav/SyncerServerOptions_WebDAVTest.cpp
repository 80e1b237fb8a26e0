// The WebDAV options: their JSON, description and credential key (never the
// password), the address checks, and the password in the credential store.
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/json/JsonErrors.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"
#include "library/prefs/SecurePreferences_Qt.h"
#include "library/prefs/VNError_QKeychain.h"
#include "library/support/FakeSecurePreferences.h"

namespace SyncerServerOptions_WebDAVTest {

// The accent takes two bytes in UTF-8, and the ':' and '@' are the same characters that separate
// parts in the storage id and the credential key. A password that leaked into one of those texts,
// or was cut at a separator, would therefore show up in the checks below.
const char* const kSecret = "s3cr\xC3\xA9t:pw@x";

// Fills the four fields directly, without from_json() or validate(), so a test can also build
// options with an address that validate() refuses. A caller that leaves out the password gets
// kSecret.
SyncerServerOptions_WebDAV options_of(const char* url, const char* user, const char* directory,
                                      const char* password = kSecret) {
  SyncerServerOptions_WebDAV o;
  o.server_url = url;
  o.username = user;
  o.data_directory = directory;
  o.password = password;
  return o;
}

// One JSON text and the state expected after reading it over options that were already filled.
// When error is true, the expected fields are the old values, because a failed read must change
// nothing.
struct ReadCase {
  const char* name;
  const char* json;
  bool error;
  const char* url;
  const char* user;
  const char* directory;
  const char* password;  // after the read, starting from "before"
  const char* written;   // to_json() afterwards
};

// The tests start from filled options, not from empty ones: that is how "reset to empty" can be
// told from "left alone".
class FromJson : public ::testing::TestWithParam<ReadCase> {};

// A missing member empties its field, except for the password: reading "{}" turns "old-url" into
// "" but leaves "before" in place. The password has to survive because to_json() leaves it out, so
// options read back from their own JSON would otherwise lose it.
TEST_P(FromJson, ReadsTheMembersAndNeverWritesThePassword) {
  const ReadCase& c = GetParam();
  SyncerServerOptions_WebDAV o = options_of("old-url", "old-user", "old-dir", "before");
  VNResult<void> read = o.from_json(nlohmann::json::parse(c.json));
  if (c.error) {
    ASSERT_NE(read.get_error(), nullptr);
    // The cast pins the kind of error too: any other error type gives a null pointer here and
    // fails the check.
    EXPECT_NE(dynamic_cast<const VNError_NLohmann_JsonParseError*>(read.get_error().get()), nullptr);
  } else {
    EXPECT_EQ(read.get_error(), nullptr);
  }
  // These checks run after failed reads as well. In url_as_number the username "x" is valid, yet
  // "old-user" must remain, so one bad member rejects the whole object and no half-read options
  // are left behind.
  EXPECT_EQ(o.server_url, c.url);
  EXPECT_EQ(o.username, c.user);
  EXPECT_EQ(o.data_directory, c.directory);
  EXPECT_EQ(o.password, c.password);
  // Both sides are compared as parsed JSON, so member order and spacing don't matter, but an
  // additional "password" member would make them unequal.
  EXPECT_EQ(o.to_json(), nlohmann::json::parse(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromJson,
    ::testing::Values(
        ReadCase{"empty_object", "{}", false, "", "", "", "before",
                 R"({"server-url": "", "username": "", "data-directory": ""})"},
        ReadCase{"all_members", R"({"server-url": "https://h/dav/", "username": "anna", "data-directory": "a/b"})",
                 false, "https://h/dav/", "anna", "a/b", "before",
                 R"({"server-url": "https://h/dav/", "username": "anna", "data-directory": "a/b"})"},
        ReadCase{"password_taken_not_written_back", R"({"server-url": "u", "password": "from json"})", false, "u",
                 "", "", "from json", R"({"server-url": "u", "username": "", "data-directory": ""})"},
        ReadCase{"directory_trailing_slash", R"({"data-directory": "Vindral/data//"})", false, "", "",
                 "Vindral/data", "before", R"({"server-url": "", "username": "", "data-directory": "Vindral/data"})"},
        ReadCase{"url_as_number", R"({"server-url": 5, "username": "x"})", true, "old-url", "old-user", "old-dir",
                 "before", R"({"server-url": "old-url", "username": "old-user", "data-directory": "old-dir"})"},
        ReadCase{"password_as_number", R"({"password": 5})", true, "old-url", "old-user", "old-dir", "before",
                 R"({"server-url": "old-url", "username": "old-user", "data-directory": "old-dir"})"},
        ReadCase{"not_an_object", R"(["server-url"])", true, "old-url", "old-user", "old-dir", "before",
                 R"({"server-url": "old-url", "username": "old-user", "data-directory": "old-dir"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// One set of fields with the three texts derived from it. The key finds the password in the
// credential store, the description is shown to people, and the storage id comes from
// RemoteStorage_WebDAV.
struct TextCase {
  const char* name;
  const char* url;
  const char* user;
  const char* directory;
  const char* key;
  const char* description;
  const char* storage_id;
};

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, KeyDescriptionAndStorageIdLeaveThePasswordOut) {
  const TextCase& c = GetParam();
  ScopedCloudTexts texts;
  const SyncerServerOptions_WebDAV o = options_of(c.url, c.user, c.directory);
  EXPECT_EQ(o.get_credential_key(), c.key);
  EXPECT_EQ(o.get_description(), c.description);
  RemoteStorage_WebDAV storage;
  // The storage gets its own copy of the options, made from the same fields, so its id can be
  // compared with the other texts of this case.
  storage.set_server_options(SyncModule::TwoWay, std::make_shared<SyncerServerOptions_WebDAV>(o));
  EXPECT_EQ(storage.get_storage_id().value(), c.storage_id);
  // Looks for the password in every text that may be shown, logged or saved outside the credential
  // store. A new text of that sort belongs in this list.
  for (const std::string& text : {o.get_credential_key(), o.get_description(), o.to_json().dump(),
                                  storage.get_storage_id().value()})
    EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
  // The JSON has no password in it, so equal JSON alone doesn't show that clone() copied
  // everything; the next check covers the password separately.
  EXPECT_EQ(o.clone()->to_json(), o.to_json());
  // clone() returns a pointer to the base type, hence the cast. The temporary clone lives until
  // the end of this statement, so the reference must not be kept for later lines.
  EXPECT_EQ(static_cast<SyncerServerOptions_WebDAV&>(*o.clone()).password, kSecret);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Texts,
    ::testing::Values(TextCase{"url_with_slash", "https://h/dav/", "anna", "a/b", "anna@https://h/dav/a/b",
                               "WebDAV URL 'anna@https://h/dav/ / b'", "webdav:https://h/dav/:anna:a/b"},
                      TextCase{"url_without_slash", "https://h/dav", "anna", "a/b", "anna@https://h/dav/a/b",
                               "WebDAV URL 'anna@https://h/dav / b'", "webdav:https://h/dav:anna:a/b"},
                      // An empty field shows as nothing: no separator stands for it.
                      TextCase{"empty_directory", "http://h/", "bo", "", "bo@http://h/", "WebDAV URL 'bo@http://h/'",
                               "webdav:http://h/:bo:"},
                      TextCase{"empty_user", "https://h/dav", "", "a/b", "@https://h/dav/a/b",
                               "WebDAV URL 'https://h/dav / b'", "webdav:https://h/dav::a/b"},
                      TextCase{"empty_url", "", "bo", "d", "bo@/d", "WebDAV URL 'bo@ / d'", "webdav::bo:d"},
                      TextCase{"all_empty", "", "", "", "@/", "WebDAV URL ''", "webdav:::"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
  const char* url;
  bool has_credentials;
  bool in_clear;
};

class WebDAVAddresses : public ::testing::TestWithParam<AddressCase> {};

// Credentials in the address make validate() fail, whereas an unencrypted address is merely
// reported by sends_password_in_clear() and still passes validate().
TEST_P(WebDAVAddresses, CredentialsAreRefusedAndClearTextIsTold) {
  ScopedCloudTexts texts;
  const AddressCase& c = GetParam();
  const SyncerServerOptions_WebDAV o = options_of(c.url, "u", "d");
  const VNErrorPtr error = o.validate();
  EXPECT_EQ(error != nullptr, c.has_credentials);
  if (error) {
    EXPECT_NE(dynamic_cast<const VNError_WebDAV_CredentialsInAddress*>(error.get()), nullptr);
    // The address that caused the error contains the password "pw" in most of the refused rows, so
    // a message that quoted the address would give it away.
    EXPECT_EQ(error->get_message().find("pw"), std::string::npos);
  }
  EXPECT_EQ(o.sends_password_in_clear(), c.in_clear);
}

// An '@' counts only in the host part, not in a path or query such as "/dav/a@b" or "?x=a@b". The
// scheme is matched without regard to case, and an address without a scheme, even the empty one,
// counts as clear text. Loopback hosts get no exception.
INSTANTIATE_TEST_SUITE_P(Cases, WebDAVAddresses,
                         ::testing::Values(AddressCase{"https://user:pw@host/dav", true, false},
                                           AddressCase{"http://user@host/dav", true, true},
                                           AddressCase{"user:pw@host/dav", true, true},
                                           AddressCase{"HTTPS://u:pw@h", true, false},
                                           AddressCase{"https://host/dav/a@b", false, false},
                                           AddressCase{"https://host/dav?x=a@b", false, false},
                                           AddressCase{"http://nas.local/dav/", false, true},
                                           AddressCase{"http://192.168.1.20:8080/dav", false, true},
                                           AddressCase{"HTTP://Example.org", false, true},
                                           AddressCase{"http://localhost:8080/dav", false, true},
                                           AddressCase{"http://LOCALHOST/", false, true},
                                           AddressCase{"http://127.0.0.1:8080/dav", false, true},
                                           AddressCase{"http://127.1.2.3/", false, true},
                                           AddressCase{"http://[::1]:8080/dav", false, true},
                                           AddressCase{"http://[2001:db8::1]/dav", false, true},
                                           AddressCase{"http://127.example.org/", false, true},
                                           AddressCase{"nas/dav", false, true},
                                           AddressCase{"https://h", false, false},
                                           AddressCase{"", false, true}));

// Secrets in the fake store.
class WebDAVSecrets : public ::testing::Test {
 protected:
  // Registers the fixture's own store for the whole process. TearDown() has to take it out again
  // before the member is destroyed, and WithoutStore asserts that none is registered.
  void SetUp() override { set_secure_preferences(&store); }
  void TearDown() override { set_secure_preferences(nullptr); }
  std::string stored(const SyncerServerOptions_WebDAV& o) const {
    auto it = store.entries.find({SyncerServerOptions_WebDAV::kCredentialService, o.get_credential_key()});
    return it == store.entries.end() ? "<none>" : it->second;
  }
  FakeSecurePreferences store;
};

// A change from previous to now, with its expected cost in store operations. When with_previous is
// false, previous is left default and isn't used.
struct StoreCase {
  const char* name;
  bool with_previous;
  SyncerServerOptions_WebDAV previous;
  SyncerServerOptions_WebDAV now;
  int operations;        // store operations started
  // Checked only if the two credential keys differ. With equal keys both options name the same
  // entry, so there is no separate old one to look for.
  bool previous_kept;    // previous's entry still there
};

// WebDAVSecrets already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StoreSecrets : public WebDAVSecrets, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreSecrets, SavesOnlyWhatChangedAndMovesTheEntry) {
  const StoreCase& c = GetParam();
  if (c.with_previous)
    store.entries[{SyncerServerOptions_WebDAV::kCredentialService, c.previous.get_credential_key()}] =
        c.previous.password;
  // The case is const, so the call works on a copy.
  SyncerServerOptions_WebDAV now = c.now;
  ASSERT_TRUE(now.store_secrets(c.with_previous ? &c.previous : nullptr).ok());
  EXPECT_EQ(store.started, c.operations);
  EXPECT_EQ(stored(now), now.password);
  if (c.with_previous && c.previous.get_credential_key() != now.get_credential_key()) {
    EXPECT_EQ(stored(c.previous) != "<none>", c.previous_kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreSecrets,
    ::testing::Values(
        StoreCase{"new_task", false, {}, options_of("https://h/", "a", "d"), 1, false},
        StoreCase{"unchanged", true, options_of("https://h/", "a", "d"), options_of("https://h/", "a", "d"), 0, true},
        StoreCase{"password_changed", true, options_of("https://h/", "a", "d", "old"),
                  options_of("https://h/", "a", "d", "new"), 1, true},
        StoreCase{"user_changed", true, options_of("https://h/", "a", "d"), options_of("https://h/", "b", "d"), 2,
                  false},
        StoreCase{"url_changed", true, options_of("https://h/", "a", "d"), options_of("https://g/", "a", "d"), 2,
                  false},
        StoreCase{"directory_changed", true, options_of("https://h/", "a", "d"), options_of("https://h/", "a", "e"), 2,
                  false},
        StoreCase{"empty_passwords_are_equal", true, options_of("https://h/", "a", "d", ""),
                  options_of("https://h/", "a", "d", ""), 0, true},
        StoreCase{"empty_password_saved", false, {}, options_of("https://h/", "a", "d", ""), 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// store_secrets() takes the base type, so the previous options may belong to another kind of
// server. They then count as absent: the password is saved with one operation, as for a new task.
TEST_F(WebDAVSecrets, PreviousOptionsOfAnotherKindAreNoPrevious) {
  // Overrides just enough to be instantiated; the values it returns play no part in the result.
  class Other : public SyncerServerOptions {
   public:
    VNErrorPtr validate() const override { return nullptr; }
    std::shared_ptr<SyncerServerOptions> clone() const override { return std::make_shared<Other>(); }
    nlohmann::json to_json() const override { return nlohmann::json::object(); }
    VNResult<void> from_json(const nlohmann::json&) override { return {}; }
    std::string get_description() const override { return ""; }
  } other;
  SyncerServerOptions_WebDAV now = options_of("https://h/", "a", "d");
  ASSERT_TRUE(now.store_secrets(&other).ok());
  EXPECT_EQ(store.started, 1);
  EXPECT_EQ(stored(now), kSecret);
}

// The key is spelled out here instead of being taken from get_credential_key(), which pins its
// format. If the format changed, passwords already saved under the old keys would no longer be
// found.
TEST_F(WebDAVSecrets, LoadAndRemove) {
  SyncerServerOptions_WebDAV o = options_of("https://h/", "a", "d", "");
  store.entries[{SyncerServerOptions_WebDAV::kCredentialService, "a@https://h/d"}] = "loaded";
  ASSERT_TRUE(o.load_secrets().ok());
  EXPECT_EQ(o.password, "loaded");
  ASSERT_TRUE(o.remove_secrets().ok());
  EXPECT_EQ(stored(o), "<none>");
}

// Each operation gets its scripted outcome right before it runs: code 1 for the load, code 4 for
// the save. A failed load must leave "mine" alone, since overwriting it would lose a password the
// user had just typed.
TEST_F(WebDAVSecrets, AFailedLoadKeepsThePasswordAndAFailedSaveIsReported) {
  SyncerServerOptions_WebDAV o = options_of("https://h/", "a", "d", "mine");
  FakeSecurePreferences::Outcome fails;
  fails.error_code = 1;
  fails.error_text = "not found";
  store.script(fails);
  VNResult<void> loaded = o.load_secrets();
  ASSERT_NE(loaded.get_error(), nullptr);
  EXPECT_EQ(o.password, "mine");
  fails.error_code = 4;
  store.script(fails);
  VNResult<void> saved = o.store_secrets(nullptr);
  const auto* keychain = dynamic_cast<const VNError_QKeychain*>(saved.get_error().get());
  ASSERT_NE(keychain, nullptr);
  // The store's own code has to come through unchanged, so a caller can tell one failure from
  // another.
  EXPECT_EQ(keychain->get_error_code(), 4);
}

// What happens to a password when no credential store is registered; save_fails is true just for
// the row that has something to lose.
struct NoStoreCase {
  const char* name;
  const char* password;
  bool save_fails;
};

class WithoutStore : public ::testing::TestWithParam<NoStoreCase> {};

// Saving a real password must fail, because it would otherwise be gone after the options are
// dropped. An empty one has nothing to lose and succeeds. Loading and removing succeed without a
// store and leave the password in memory as it was.
TEST_P(WithoutStore, APasswordIsNeverDroppedSilently) {
  ScopedCloudTexts texts;
  // The rest of the test means nothing with a store registered, so it stops here if an earlier
  // test left one behind.
  ASSERT_FALSE(has_secure_preferences());
  SyncerServerOptions_WebDAV o = options_of("https://h/", "a", "d", GetParam().password);
  VNResult<void> saved = o.store_secrets(nullptr);
  if (GetParam().save_fails) {
    const auto* keychain = dynamic_cast<const VNError_QKeychain*>(saved.get_error().get());
    ASSERT_NE(keychain, nullptr);
    EXPECT_EQ(keychain->get_error_code(), 5);
    EXPECT_EQ(keychain->get_message(), "No key-chain available.");
    // Even the full message, the longer form meant for diagnosis, must not carry the password that
    // could not be saved.
    EXPECT_EQ(keychain->get_full_message().find(GetParam().password), std::string::npos);
  } else {
    EXPECT_EQ(saved.get_error(), nullptr);
  }
  EXPECT_EQ(o.load_secrets().get_error(), nullptr);
  EXPECT_EQ(o.password, GetParam().password);
  EXPECT_EQ(o.remove_secrets().get_error(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutStore,
                         ::testing::Values(NoStoreCase{"password", "pw", true}, NoStoreCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real credential store: the throwaway keyring of scripts/services.sh.
TEST(WebDAVKeyring, StoresLoadsAndRemovesARealPassword) {
  const char* bus = getenv("VINDRAL_TEST_SECRET_BUS");
  // Without the variable the test fails rather than being skipped, so a run without the keyring
  // can't pass for a successful one.
  ASSERT_TRUE(bus && *bus) << "no throwaway credential store (scripts/test starts one)";
  // Points the process at the throwaway bus before the keyring object is created, so the test's
  // entries go there and not into the keyring of whoever runs it.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
  unsetenv("DISPLAY");
  ScopedCloudTexts texts;
  SecurePreferences_Qt keyring;
  set_secure_preferences(&keyring);
  // The random ending gives each run a credential key of its own, so entries left by an earlier
  // run don't interfere. The accented letter sends non-ASCII text through the key as well as the
  // password.
  const std::string user = "j\xC3\xB6rg-" + random_alphanumeric_string(8);
  SyncerServerOptions_WebDAV o = options_of("https://dav.example/remote.php/", user.c_str(), "Vindral", kSecret);
  VNResult<void> saved = o.store_secrets(nullptr);
  // The text after << is evaluated only when the check fails, so get_error() is not dereferenced
  // on success, when it is null.
  EXPECT_TRUE(saved.ok()) << saved.get_error()->get_full_message();
  // Same key but an empty password, so the value compared below can have come only from the
  // keyring.
  SyncerServerOptions_WebDAV loaded = options_of("https://dav.example/remote.php/", user.c_str(), "Vindral", "");
  VNResult<void> read = loaded.load_secrets();
  EXPECT_TRUE(read.ok()) << read.get_error()->get_full_message();
  EXPECT_EQ(loaded.password, kSecret);
  EXPECT_TRUE(o.remove_secrets().ok());
  // Starts with "kept" to show two things at once: the removed entry gives an error with code 1,
  // and that failed load leaves the password in memory untouched.
  SyncerServerOptions_WebDAV gone = options_of("https://dav.example/remote.php/", user.c_str(), "Vindral", "kept");
  const VNResult<void> after_removal = gone.load_secrets();
  const auto* missing = dynamic_cast<const VNError_QKeychain*>(after_removal.get_error().get());
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->get_error_code(), 1);
  EXPECT_EQ(gone.password, "kept");
  set_secure_preferences(nullptr);
}

}  // namespace SyncerServerOptions_WebDAVTest

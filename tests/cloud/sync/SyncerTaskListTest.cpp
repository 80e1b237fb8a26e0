// The user's task list: its JSON both ways and the loading of the secrets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/support/TestSecretOptions.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "library/prefs/VNError_QKeychain.h"
#include "library/support/FakeSecurePreferences.h"

namespace SyncerTaskListTest {

// The modules of the tasks, in order ("" for none).
std::string modules_of(const SyncerTaskList& list) {
  // The digits are joined without a separator, so "102" stands for a two-way task (1), one without
  // a module (0) and an image upload (2). This stays readable only while each module value has one
  // digit.
  std::string out;
  for (const SyncerTask& t : list.tasks) out += std::to_string(static_cast<int>(t.sync_module));
  return out;
}

// One row of the table for from_json(). The modules are compared after failed reads too, so a row
// with an error also fixes which tasks a broken list leaves behind.
struct ListCase {
  const char* name;
  const char* json;
  bool error;
  const char* modules;  // modules_of() after the read
  // Compared only when the read succeeds. In the rows with an error the value is a filler.
  int interval;
};

class ListFromJson : public ::testing::TestWithParam<ListCase> {};

// The factory is not passed to from_json(); it only has to be alive while the tasks are read,
// since it supplies the backends for their server options.
TEST_P(ListFromJson, ReadsTheListOrAnErrorNeverAnException) {
  const ListCase& c = GetParam();
  TestRemoteStorageFactory factory;
  SyncerTaskList list;
  // The text is parsed before from_json() is entered, so the rows must hold valid JSON. What they
  // vary is the shape and the types of the values.
  VNResult<void> read = list.from_json(nlohmann::json::parse(c.json));
  EXPECT_EQ(read.get_error() != nullptr, c.error) << (read.get_error() ? read.get_error()->get_message() : "");
  // Checked outside the condition below, because the tasks read before an error stay in the list.
  EXPECT_EQ(modules_of(list), c.modules);
  if (!c.error) {
    EXPECT_EQ(list.auto_sync_interval_secs, c.interval);
  }
}

// Fractions are cut toward zero: 1.5 gives 1 and -2.7 gives -2. Booleans count as 1 and 0.
// 2147483647 is the largest int and passes, one more is an error and does not wrap around. Tasks
// given as an object are taken in key order, so "a" (1) comes before "b" (2) and gives "12". A bad
// second task ends the read: "1" remains, and the third task is not added.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFromJson,
    ::testing::Values(
        ListCase{"empty", "{}", false, "", 0},
        ListCase{"null_tasks", R"({"sync-tasks": null, "auto-sync-interval-secs": 30})", false, "", 30},
        ListCase{"tasks_in_order", R"({"sync-tasks": [{"sync-module": "two-way"}, {}, {"sync-module": "image-upload"}]})",
                 false, "102", 0},
        ListCase{"tasks_as_object_in_key_order",
                 R"({"sync-tasks": {"b": {"sync-module": "image-upload"}, "a": {"sync-module": "two-way"}}})", false,
                 "12", 0},
        ListCase{"interval_float", R"({"auto-sync-interval-secs": 1.5})", false, "", 1},
        ListCase{"interval_negative_float", R"({"auto-sync-interval-secs": -2.7})", false, "", -2},
        ListCase{"interval_true", R"({"auto-sync-interval-secs": true})", false, "", 1},
        ListCase{"interval_false", R"({"auto-sync-interval-secs": false})", false, "", 0},
        ListCase{"interval_largest", R"({"auto-sync-interval-secs": 2147483647})", false, "", 2147483647},
        ListCase{"interval_text", R"({"auto-sync-interval-secs": "x"})", true, "", 0},
        ListCase{"interval_null", R"({"auto-sync-interval-secs": null})", true, "", 0},
        ListCase{"interval_too_large", R"({"auto-sync-interval-secs": 1e30})", true, "", 0},
        ListCase{"interval_too_large_integer", R"({"auto-sync-interval-secs": 2147483648})", true, "", 0},
        ListCase{"interval_too_small_integer", R"({"auto-sync-interval-secs": -9223372036854775808})", true, "", 0},
        ListCase{"interval_huge_unsigned", R"({"auto-sync-interval-secs": 18446744073709551615})", true, "", 0},
        ListCase{"second_task_not_an_object", R"({"sync-tasks": [{"sync-module": "two-way"}, 5, {}]})", true, "1", 0},
        ListCase{"second_task_enabled_text", R"({"sync-tasks": [{"sync-module": "two-way"}, {"enabled": "no"}]})", true,
                 "1", 0},
        ListCase{"second_task_rejected_by_backend",
                 R"({"sync-tasks": [{"sync-module": "two-way"},
                                    {"sync-module": "two-way", "server-backend": "filesystem", "server-options": {"data-directory": []}},
                                    {}]})",
                 true, "1", 0},
        ListCase{"tasks_as_number", R"({"sync-tasks": 5})", true, "", 0},
        ListCase{"not_an_object", "[]", true, "", 0},
        ListCase{"a_number", "5", true, "", 0},
        ListCase{"null", "null", true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListFromJson, FailingBackendKeepsTheTasksBefore) {
  TestRemoteStorageFactory factory;
  // One set of options is let through and the next one gets this error, so the first task is
  // complete when the second fails.
  factory.reject_options_after(1, std::make_shared<VNError_InternalError>("rejected"));
  SyncerTaskList list;
  VNResult<void> read = list.from_json(nlohmann::json::parse(R"({"sync-tasks": [
      {"sync-module": "two-way", "server-backend": "WebDAV", "server-options": {"server-url": "a"}},
      {"sync-module": "image-upload", "server-backend": "WebDAV", "server-options": {"server-url": "b"}}]})"));
  ASSERT_NE(read.get_error(), nullptr);
  // The backend's error comes back with its own type, so a caller can still tell the kinds of
  // failure apart by a cast.
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(read.get_error().get()), nullptr);
  // Stops the test here on a wrong count, since the next line reads element 0.
  ASSERT_EQ(list.tasks.size(), 1u);
  EXPECT_EQ(list.tasks[0].server_options->to_json().at("server-url"), "a");
}

// An empty list is written as null and not as an empty array, so from_json() has to take null for
// "no tasks". The second half reads the same JSON back to hold both sides together.
TEST(ListToJson, NoTasksWriteNullAndReadBack) {
  SyncerTaskList list;
  list.auto_sync_interval_secs = 600;
  const nlohmann::json json = list.to_json();
  EXPECT_EQ(json, nlohmann::json::parse(R"({"auto-sync-interval-secs": 600, "sync-tasks": null})"));
  SyncerTaskList back;
  EXPECT_TRUE(back.from_json(json).ok());
  EXPECT_TRUE(back.tasks.empty());
  EXPECT_EQ(back.auto_sync_interval_secs, 600);
}

// The JSON is compared as a whole, so the stored text must contain exactly the members that
// to_json() writes. The third task therefore has neither server options nor sync options. The
// negative interval shows that -5 is kept and not raised to 0.
TEST(ListToJson, RoundTripKeepsTasksAndOptions) {
  TestRemoteStorageFactory factory;
  const nlohmann::json stored = nlohmann::json::parse(R"({"auto-sync-interval-secs": -5, "sync-tasks": [
      {"enabled": false, "server-backend": "filesystem", "sync-module": "two-way",
       "server-options": {"data-directory": "/srv/a"},
       "sync-options": {"delete-local": true, "delete-remote": false}},
      {"enabled": true, "server-backend": "WebDAV", "sync-module": "image-upload",
       "server-options": {"data-directory": "d", "server-url": "https://h", "username": "u"},
       "sync-options": {"upload-folders-without-images": false}},
      {"enabled": true, "server-backend": "none", "sync-module": "none"}]})");
  SyncerTaskList list;
  ASSERT_TRUE(list.from_json(stored).ok());
  EXPECT_EQ(list.to_json(), stored);
}

// Tasks with secret options whose passwords lie in the fake store.
class Secrets : public ::testing::Test {
 protected:
  // The global setting holds a plain pointer to a member of this fixture. GoogleTest makes a new
  // fixture for each test, so the store and the list start empty every time.
  void SetUp() override { set_secure_preferences(&store); }
  // Must run before the fixture is destroyed, or the global pointer would outlive the store it
  // points to.
  void TearDown() override { set_secure_preferences(nullptr); }
  // Adds a task whose password, when stored is set, lies in the store.
  void add_task(const std::string& user, bool enabled, bool stored = true) {
    SyncerTask task;
    task.enabled = enabled;
    task.server_type = CloudServerType::WebDAV;
    auto options = std::make_shared<TestSecretOptions>();
    options->server_url = "https://h";
    options->username = user;
    // The key is asked from the options after the server and the user are set, so that the entry
    // lies under the key the finished options give.
    if (stored) store.entries[{TestSecretOptions::kService, options->secret_key()}] = "pw-" + user;
    task.server_options = options;
    list.tasks.push_back(task);
  }
  std::string password(std::size_t i) const {
    // The cast is unchecked: it holds for tasks made by add_task(). A task without server options
    // must not be asked, as its pointer is null.
    return static_cast<const TestSecretOptions&>(*list.tasks[i].server_options).password;
  }
  // The user whose key a store failure names.
  static std::string failed_user(const VNErrorPtr& error) {
    // An error of another type gives "?", which makes the comparison in the test fail with a
    // readable value where a null pointer would crash it.
    const auto* keychain = dynamic_cast<const VNError_QKeychain*>(error.get());
    if (!keychain) return "?";
    const std::string& key = keychain->get_entry_key();
    // The key starts with the user, so one beginning with "c@" gives "c". Without an "@" the whole
    // key is returned.
    return key.substr(0, key.find('@'));
  }
  FakeSecurePreferences store;
  SyncerTaskList list;
};

// The four lookups succeed, fail, fail and succeed. Loading must go on after the failure of "b",
// replace its error by the one of "c", and still fill in the password of "d".
TEST_F(Secrets, EveryTaskIsAskedAndTheLastErrorStays) {
  add_task("a", true);
  add_task("b", true);
  add_task("c", true);
  add_task("d", true);
  // An outcome left at its defaults is a success; the store then answers with the entry it holds.
  FakeSecurePreferences::Outcome ok, fails;
  fails.error_code = 5;
  fails.error_text = "locked";
  // Outcomes are used up in the order they are queued, one for each lookup, so they line up with
  // the tasks in list order.
  store.script(ok);
  store.script(fails);
  store.script(fails);
  store.script(ok);
  VNResult<void> loaded = list.load_server_secrets(false);
  ASSERT_NE(loaded.get_error(), nullptr);
  EXPECT_EQ(failed_user(loaded.get_error()), "c");
  // Four lookups prove that no task was left out after the first error.
  EXPECT_EQ(store.started, 4);
  EXPECT_EQ(password(0), "pw-a");
  EXPECT_EQ(password(1), "");
  EXPECT_EQ(password(2), "");
  EXPECT_EQ(password(3), "pw-d");
}

// Nothing is scripted here, so the store answers from its entries. The one for "a" was never put
// in, and that counts as a failure, but "b" is loaded all the same.
TEST_F(Secrets, AMissingEntryIsAnError) {
  add_task("a", true, false);
  add_task("b", true);
  VNResult<void> loaded = list.load_server_secrets(false);
  ASSERT_NE(loaded.get_error(), nullptr);
  EXPECT_EQ(failed_user(loaded.get_error()), "a");
  EXPECT_EQ(password(1), "pw-b");
}

TEST_F(Secrets, OnlyEnabledSkipsDisabledTasksAndTasksWithoutOptionsAreSkipped) {
  add_task("a", false);
  add_task("b", true);
  // Sits in the list during both loads. It must neither add to the lookups nor turn the result
  // into an error.
  list.tasks.push_back(SyncerTask());  // no server options
  EXPECT_TRUE(list.load_server_secrets(true).ok());
  EXPECT_EQ(store.started, 1);
  EXPECT_EQ(password(0), "");
  EXPECT_EQ(password(1), "pw-b");
  EXPECT_TRUE(list.load_server_secrets(false).ok());
  // The counter runs on across calls: one lookup for "b" in the first load, then "a" and "b" in
  // the second, makes 3.
  EXPECT_EQ(store.started, 3);
  EXPECT_EQ(password(0), "pw-a");
}

// Only the first lookup is scripted to fail; the one for "b" finds its entry. A later failure
// replaces an earlier error, a later success must leave it standing.
TEST_F(Secrets, SuccessAfterAFailureDoesNotClearTheError) {
  add_task("a", true);
  add_task("b", true);
  FakeSecurePreferences::Outcome fails;
  fails.error_code = 2;
  store.script(fails);
  VNResult<void> loaded = list.load_server_secrets(false);
  ASSERT_NE(loaded.get_error(), nullptr);
  EXPECT_EQ(failed_user(loaded.get_error()), "a");
  // The password never reaches the task JSON.
  EXPECT_EQ(list.to_json().dump().find("pw-"), std::string::npos);
}

// WebDAV tasks read through the real backend: a password found in old JSON
// goes to the credential store, never back into the JSON.
TEST_F(Secrets, WebDAVTasksLoadTheirPasswordAndNeverWriteIt) {
  // Needed so that the task gets real WebDAV options, which the cast below relies on.
  TestRemoteStorageFactory factory;
  SyncerTaskList webdav;
  ASSERT_TRUE(webdav.from_json(nlohmann::json::parse(R"({"sync-tasks": [
      {"enabled": true, "server-backend": "WebDAV", "sync-module": "two-way",
       "server-options": {"server-url": "https://h/dav/", "username": "anna", "data-directory": "Vindral/",
                          "password": "old-json-pw"}}]})"))
                  .ok());
  ASSERT_EQ(webdav.tasks.size(), 1u);
  // Points into the options the list owns. Loading the secrets changes that same object, so the
  // new password can be read through this pointer at the end.
  const auto* options = dynamic_cast<const SyncerServerOptions_WebDAV*>(webdav.tasks[0].server_options.get());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->password, "old-json-pw");
  // The slash at the end is dropped. This matters for the key below, which contains the directory.
  EXPECT_EQ(options->data_directory, "Vindral");
  EXPECT_EQ(webdav.to_json().dump().find("old-json-pw"), std::string::npos);
  store.entries[{SyncerServerOptions_WebDAV::kCredentialService, "anna@https://h/dav/Vindral"}] = "stored-pw";
  ASSERT_TRUE(webdav.load_server_secrets(false).ok());
  // The stored password replaces the one that came from the JSON.
  EXPECT_EQ(options->password, "stored-pw");
}

}  // namespace SyncerTaskListTest

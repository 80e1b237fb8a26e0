// One sync task: its JSON both ways, its description and its copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json/JsonErrors.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/support/TestSecretOptions.h"

namespace SyncerTaskTest {

// What a test compares of a task: module, server type, enabled, both module
// options and the server options' JSON ("-" for none).
std::string summary(const SyncerTask& t) {
  // "1 7 off two-way:L- image:F -" reads as module 1, server type 7, disabled, deleting local
  // files only, uploading folders without images, no server options. The dump of the options is
  // stable because nlohmann::json sorts the keys of an object.
  return std::to_string(static_cast<int>(t.sync_module)) + " " + std::to_string(static_cast<int>(t.server_type)) +
         (t.enabled ? " on" : " off") + " two-way:" + (t.two_way_options.delete_local ? "L" : "-") +
         (t.two_way_options.delete_remote ? "R" : "-") +
         " image:" + (t.image_options.mUploadFoldersWithoutImages ? "F" : "-") + " " +
         (t.server_options ? t.server_options->to_json().dump() : "-");
}

// One row of the table for SyncerTask::from_json(). The summary is compared for failed reads as
// well, so those rows fix how far a task is filled in when an error is returned.
struct ReadCase {
  const char* name;
  const char* json;
  // False runs the read without a factory, when no backend can be made for the server type.
  bool with_factory;
  bool error;
  const char* task;     // summary() after the read
  const char* written;  // to_json() of the task read, null: not compared
};

class TaskFromJson : public ::testing::TestWithParam<ReadCase> {};

// The factory is created only when the row asks for it and is declared before the task, so it is
// destroyed after it.
TEST_P(TaskFromJson, ReadsTheTaskOrAnErrorNeverAnException) {
  const ReadCase& c = GetParam();
  ScopedCloudTexts texts;
  std::unique_ptr<TestRemoteStorageFactory> factory;
  if (c.with_factory) factory = std::make_unique<TestRemoteStorageFactory>();
  SyncerTask task;
  VNResult<void> read = task.from_json(nlohmann::json::parse(c.json));
  EXPECT_EQ(read.get_error() != nullptr, c.error) << (read.get_error() ? read.get_error()->get_message() : "");
  // A failed read does not restore the task. When the server options are rejected, the type 7 and
  // the sync options "L-" from the same JSON are already set, and only the server options are
  // missing.
  EXPECT_EQ(summary(task), c.task);
  // Compared only where the written form adds something, such as defaults filled in or the slash
  // at the end of "/srv/x/" removed.
  if (c.written) {
    EXPECT_EQ(task.to_json(), nlohmann::json::parse(c.written));
  }
}

// A missing, unknown or non-text module or backend reads as 0 without an error, and names are
// case-sensitive: "webdav" gives 0, "WebDAV" gives 4. Missing or null sync options keep the
// defaults "-R", but an object sets each absent two-way member to false, so {} gives "--". The
// image option is the other way round: absent means true. Server options are taken only when the
// task has a module and the factory has a backend; otherwise the type is kept and the options stay
// null.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskFromJson,
    ::testing::Values(
        ReadCase{"empty_object", "{}", true, false, "0 0 on two-way:-R image:F -",
                 R"({"enabled": true, "server-backend": "none", "sync-module": "none"})"},
        ReadCase{"backend_wrong_case", R"({"server-backend": "webdav"})", true, false, "0 0 on two-way:-R image:F -",
                 nullptr},
        ReadCase{"backend_unknown", R"({"server-backend": "drive"})", true, false, "0 0 on two-way:-R image:F -",
                 nullptr},
        ReadCase{"backend_empty", R"({"server-backend": ""})", true, false, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"backend_number", R"({"server-backend": 7})", true, false, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"module_number", R"({"sync-module": 1})", true, false, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"disabled", R"({"enabled": false, "sync-module": "two-way"})", true, false,
                 "1 0 off two-way:-R image:F -",
                 R"({"enabled": false, "server-backend": "none", "sync-module": "two-way",
                     "sync-options": {"delete-local": false, "delete-remote": true}})"},
        ReadCase{"two_way_kept", R"({"sync-module": "two-way", "sync-options": {"delete-local": true, "delete-remote": false}})",
                 true, false, "1 0 on two-way:L- image:F -", nullptr},
        ReadCase{"two_way_empty_options", R"({"sync-module": "two-way", "sync-options": {}})", true, false,
                 "1 0 on two-way:-- image:F -", nullptr},
        ReadCase{"two_way_remote_only", R"({"sync-module": "two-way", "sync-options": {"delete-remote": true}})", true,
                 false, "1 0 on two-way:-R image:F -", nullptr},
        ReadCase{"two_way_null_options", R"({"sync-module": "two-way", "sync-options": null})", true, false,
                 "1 0 on two-way:-R image:F -", nullptr},
        ReadCase{"image_empty_options", R"({"sync-module": "image-upload", "sync-options": {}})", true, false,
                 "2 0 on two-way:-R image:F -", nullptr},
        ReadCase{"image_options", R"({"sync-module": "image-upload", "sync-options": {"upload-folders-without-images": false}})",
                 true, false, "2 0 on two-way:-R image:- -",
                 R"({"enabled": true, "server-backend": "none", "sync-module": "image-upload",
                     "sync-options": {"upload-folders-without-images": false}})"},
        ReadCase{"options_of_no_module_ignored", R"({"sync-options": 5})", true, false, "0 0 on two-way:-R image:F -",
                 nullptr},
        ReadCase{"filesystem", R"({"sync-module": "two-way", "server-backend": "filesystem", "server-options": {"data-directory": "/srv/x/"}})",
                 true, false, R"(1 7 on two-way:-R image:F {"data-directory":"/srv/x"})",
                 R"({"enabled": true, "server-backend": "filesystem", "sync-module": "two-way",
                     "server-options": {"data-directory": "/srv/x"},
                     "sync-options": {"delete-local": false, "delete-remote": true}})"},
        ReadCase{"filesystem_without_factory", R"({"server-backend": "filesystem", "server-options": {"data-directory": "/x"}})",
                 false, false, "0 7 on two-way:-R image:F -", nullptr},
        ReadCase{"filesystem_without_options", R"({"sync-module": "two-way", "server-backend": "filesystem"})", true,
                 false, "1 7 on two-way:-R image:F -", nullptr},
        ReadCase{"filesystem_module_none", R"({"server-backend": "filesystem", "server-options": {"data-directory": "/x"}})",
                 true, false, "0 7 on two-way:-R image:F -", nullptr},
        ReadCase{"webdav", R"({"sync-module": "image-upload", "server-backend": "WebDAV", "server-options": {"server-url": "https://h/dav", "username": "u"}})",
                 true, false,
                 R"(2 4 on two-way:-R image:F {"data-directory":"","server-url":"https://h/dav","username":"u"})", nullptr},
        ReadCase{"nextcloud_has_no_backend", R"({"sync-module": "two-way", "server-backend": "nextcloud", "server-options": {"data-directory": "/x"}})",
                 true, false, "1 3 on two-way:-R image:F -", nullptr},
        ReadCase{"server_options_rejected", R"({"sync-module": "two-way", "server-backend": "filesystem", "server-options": {"data-directory": 5}, "sync-options": {"delete-local": true}})",
                 true, true, "1 7 on two-way:L- image:F -", nullptr},
        ReadCase{"server_options_not_an_object", R"({"sync-module": "two-way", "server-backend": "filesystem", "server-options": []})",
                 true, true, "1 7 on two-way:-R image:F -", nullptr},
        ReadCase{"sync_options_list", R"({"sync-module": "two-way", "sync-options": [true, false]})", true, true,
                 "1 0 on two-way:-R image:F -", nullptr},
        ReadCase{"sync_options_member_not_bool", R"({"sync-module": "image-upload", "sync-options": {"upload-folders-without-images": "yes"}})",
                 true, true, "2 0 on two-way:-R image:F -", nullptr},
        ReadCase{"enabled_string", R"({"enabled": "yes"})", true, true, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"not_an_object", "5", true, true, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"a_list", R"([{"sync-module": "two-way"}])", true, true, "0 0 on two-way:-R image:F -", nullptr},
        ReadCase{"null", "null", true, true, "0 0 on two-way:-R image:F -", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a server type the options in the JSON are passed over and no storage is made.
TEST(TaskFromJson, TheFactoryIsAskedOnlyForAServerType) {
  TestRemoteStorageFactory factory;
  SyncerTask none;
  EXPECT_TRUE(none.from_json(nlohmann::json::parse(R"({"server-options": {"data-directory": "/x"}})")).ok());
  EXPECT_TRUE(factory.storages().empty());
  // This task has neither a module nor server options, yet its type alone leads to one request to
  // the factory. The module decides later whether options are taken.
  SyncerTask filesystem;
  EXPECT_TRUE(filesystem.from_json(nlohmann::json::parse(R"({"server-backend": "filesystem"})")).ok());
  EXPECT_EQ(factory.created(CloudServerType::Filesystem), 1);
}

// The type and the module are plain integers so that a row can hold values the enums have no name
// for, such as type 5 or module 3.
struct WriteCase {
  const char* name;
  int server_type;
  int module;
  // Empty when the value has no name.
  const char* written_type;
  const char* written_module;
};

class TaskToJson : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TaskToJson, ValuesWithoutANameWriteEmptyAndReadBackAsZero) {
  SyncerTask task;
  // The casts let any number in, as no check stands between the enum member and to_json().
  task.server_type = static_cast<CloudServerType>(GetParam().server_type);
  task.sync_module = static_cast<SyncModule>(GetParam().module);
  const nlohmann::json json = task.to_json();
  EXPECT_EQ(json.at("server-backend"), GetParam().written_type);
  EXPECT_EQ(json.at("sync-module"), GetParam().written_module);
  // Only the modules 1 and 2 have options of their own. For 0, and for a value without a name such
  // as 3, the member is left out and not written as null.
  EXPECT_EQ(json.contains("sync-options"), GetParam().module == 1 || GetParam().module == 2);
  // Read back without a factory, which is no error even when a type is named; only the server
  // options stay empty.
  SyncerTask back;
  EXPECT_TRUE(back.from_json(json).ok());
  // Looks at the first character: an empty text starts with the terminating zero and so counts as
  // not named.
  const bool named_type = *GetParam().written_type != 0, named_module = *GetParam().written_module != 0;
  // A value without a name is lost on the way: 5 is written as "" and comes back as 0, while 6 is
  // written as "onedrive" and comes back as 6.
  EXPECT_EQ(static_cast<int>(back.server_type), named_type ? GetParam().server_type : 0);
  EXPECT_EQ(static_cast<int>(back.sync_module), named_module ? GetParam().module : 0);
}

// Type 5 is a gap between two named types and 8 lies above the last one, so both kinds of unnamed
// value are covered.
INSTANTIATE_TEST_SUITE_P(Cases, TaskToJson,
                         ::testing::Values(WriteCase{"google", 1, 1, "google-drive", "two-way"},
                                           WriteCase{"dropbox", 2, 2, "dropbox", "image-upload"},
                                           WriteCase{"nextcloud", 3, 0, "nextcloud", "none"},
                                           WriteCase{"webdav", 4, 1, "WebDAV", "two-way"},
                                           WriteCase{"five", 5, 1, "", "two-way"},
                                           WriteCase{"onedrive", 6, 2, "onedrive", "image-upload"},
                                           WriteCase{"filesystem", 7, 2, "filesystem", "image-upload"},
                                           WriteCase{"eight", 8, 3, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Copying a task copies the pointer to its server options, not the options. Whoever edits them
// through one copy changes them for the others; the plain members are separate.
TEST(SyncerTaskCopy, SharesTheServerOptions) {
  SyncerTask task;
  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  options->data_directory = "/a";
  task.server_options = options;
  SyncerTask copy = task;
  copy.enabled = false;
  copy.two_way_options.delete_local = true;
  // Changed after the copy was made, so "/b" in the copy can only come from the shared object.
  options->data_directory = "/b";
  // Compares the two pointers, not the contents.
  EXPECT_EQ(copy.server_options, task.server_options);
  EXPECT_EQ(copy.server_options->to_json().at("data-directory"), "/b");
  EXPECT_TRUE(task.enabled);
  EXPECT_FALSE(task.two_way_options.delete_local);
}

// A new task starts as an image upload (module 2), whereas reading {} into a task gives module 0.
// The defaults of the type and the defaults of the JSON are not the same, so code that needs a
// certain module should not rely on either by accident.
TEST(SyncerTaskDefaults, ANewTask) {
  SyncerTask task;
  EXPECT_EQ(summary(task), "2 0 on two-way:-R image:F -");
  EXPECT_EQ(task.operation, SyncerTaskOperation::Sync);
  EXPECT_EQ(task.rendering_backend, nullptr);
  EXPECT_TRUE(task.image_options.mPathsToReupload.empty());
  EXPECT_TRUE(task.image_options.mUploadRoot.empty());
  // The render settings start as a default export, and no task JSON holds them.
  EXPECT_EQ(task.image_options.mImageExportSpec, ImageExportSpec());
  EXPECT_EQ(task.to_json().dump().find("image/jpeg"), std::string::npos);
}

TEST(ImageSyncerOptionsJson, OneMemberWrittenAndAMissingOneReadAsTrue) {
  ImageSyncerOptions options;
  options.mUploadFoldersWithoutImages = false;
  // This member and the two set after it are given values only to show that none of them reaches
  // the JSON.
  options.mPathsToReupload = {"a"};
  options.mUploadRoot = Path("b");
  options.mImageExportSpec.mime_type = "image/png";
  // The doubled braces make an object with one key: nlohmann::json takes a list made up of pairs
  // that start with a text as an object, not as an array.
  EXPECT_EQ(options.to_json(), nlohmann::json({{"upload-folders-without-images", false}}));
  ImageSyncerOptions read;
  // Set to false first. The true found after reading an empty object then has to come from the
  // read itself and not from the default of the member.
  read.mUploadFoldersWithoutImages = false;
  EXPECT_TRUE(read.from_json(nlohmann::json::object()).ok());
  EXPECT_TRUE(read.mUploadFoldersWithoutImages);
  // Reading into the same object again overwrites the true from before, so no value of an earlier
  // read survives.
  EXPECT_TRUE(read.from_json(options.to_json()).ok());
  EXPECT_FALSE(read.mUploadFoldersWithoutImages);
}

// One row for get_description(): the module as a number, whether server options are set, and the
// full text expected.
struct DescriptionCase {
  const char* name;
  int module;
  bool with_options;
  const char* description;
};

class TaskDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(TaskDescription, ModuleTextWithTheOptionsDescription) {
  ScopedCloudTexts texts;
  SyncerTask task;
  task.sync_module = static_cast<SyncModule>(GetParam().module);
  if (GetParam().with_options) {
    auto options = std::make_shared<SyncerServerOptions_Filesystem>();
    // The braces look like a placeholder of a format text. They must come out unchanged, which
    // fails if the directory is ever used as part of the pattern.
    options->data_directory = "/srv/{}";
    task.server_options = options;
  }
  EXPECT_EQ(task.get_description(), GetParam().description);
}

// Without a known module the description is empty, even when there are server options. A two-way
// task without options keeps its text and ends after "with ", including the space.
INSTANTIATE_TEST_SUITE_P(Cases, TaskDescription,
                         ::testing::Values(DescriptionCase{"two_way", 1, true, "Two-way sync with directory '/srv/{}'"},
                                           DescriptionCase{"image", 2, true, "Image upload to directory '/srv/{}'"},
                                           DescriptionCase{"none", 0, true, ""},
                                           DescriptionCase{"unknown_module", 5, true, ""},
                                           DescriptionCase{"two_way_without_options", 1, false, "Two-way sync with "},
                                           DescriptionCase{"none_without_options", 0, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace SyncerTaskTest

// The options of the local-folder storage and how the storage reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json/JsonErrors.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/filesystem/VNError_CloudBackend_Filesystem_DirectoryNotSet.h"
#include "cloud/support/CloudTexts.h"
#include "library/support/FakeSecurePreferences.h"

namespace SyncerServerOptions_FilesystemTest {

// Feeds JSON to the local-folder storage and its options object and checks which directory comes
// out. The table enters through read_server_options, where an error, a null options pointer and a
// filled object are three separate outcomes. The later tests work on the options object itself:
// defaults, JSON round trip, cloning, description and secrets. Reading and validating are separate
// steps, so an empty directory can be read without error and is turned down only by validate().
struct ReadCase {
  const char* name;
  const char* json;
  SyncModule module;
  bool error;            // a JSON error comes back
  bool options;          // options come back
  const char* directory;  // their directory
  bool valid;
};

class ReadServerOptions : public ::testing::TestWithParam<ReadCase> {};

// Runs one row: the JSON text is parsed first, so what is under test is the reading of well-formed
// JSON with the wrong shape, not of broken text.
TEST_P(ReadServerOptions, GivesThePartsValueOrAnErrorNeverAnException) {
  const ReadCase& c = GetParam();
  ScopedCloudTexts texts;
  RemoteStorage_Filesystem storage;
  VNResult<std::shared_ptr<SyncerServerOptions>> read =
      storage.read_server_options(nlohmann::json::parse(c.json), c.module);
  // An error row ends inside this block, before the value is looked at.
  if (c.error) {
    ASSERT_NE(read.get_error(), nullptr);
    EXPECT_NE(dynamic_cast<const VNError_NLohmann_JsonParseError*>(read.get_error().get()), nullptr);
    EXPECT_FALSE(read.get_error()->get_message().empty());
    return;
  }
  EXPECT_EQ(read.get_error(), nullptr);
  ASSERT_TRUE(read.has_value());
  // Success without options is a result that holds a null pointer, so has_value() is checked
  // before the pointer. The module_none rows take this way out.
  ASSERT_EQ(*read != nullptr, c.options);
  if (!c.options) return;
  auto* options = dynamic_cast<SyncerServerOptions_Filesystem*>(read->get());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->data_directory, c.directory);
  // validate() returns null for usable options, hence the comparison with nullptr.
  EXPECT_EQ(options->validate() == nullptr, c.valid);
}

// Trailing slashes are cut, so "/a/b//" gives "/a/b" and "/" gives "", which reads fine but is not
// valid. A missing key also reads as "", while a key holding a number or null is an error. The
// module is decided before the JSON is looked at: with None even the bare 5 gives no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadServerOptions,
    ::testing::Values(
        ReadCase{"plain", R"({"data-directory": "/data/sync"})", SyncModule::TwoWay, false, true, "/data/sync", true},
        ReadCase{"image_upload", R"({"data-directory": "/x"})", SyncModule::ImageUpload, false, true, "/x", true},
        ReadCase{"trailing_slashes", R"({"data-directory": "/a/b//"})", SyncModule::TwoWay, false, true, "/a/b", true},
        ReadCase{"root_only", R"({"data-directory": "/"})", SyncModule::TwoWay, false, true, "", false},
        ReadCase{"missing", R"({"other": 1})", SyncModule::TwoWay, false, true, "", false},
        ReadCase{"number", R"({"data-directory": 5})", SyncModule::TwoWay, true, false, "", false},
        ReadCase{"null", R"({"data-directory": null})", SyncModule::TwoWay, true, false, "", false},
        ReadCase{"not_an_object", R"(["data-directory"])", SyncModule::TwoWay, true, false, "", false},
        ReadCase{"a_string", R"("/data")", SyncModule::TwoWay, true, false, "", false},
        ReadCase{"json_null", "null", SyncModule::TwoWay, true, false, "", false},
        ReadCase{"module_none", R"({"data-directory": "/x"})", SyncModule::None, false, false, "", false},
        ReadCase{"module_none_bad_json", "5", SyncModule::None, false, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilesystemOptions, DefaultsAreEmptyForEveryModule) {
  RemoteStorage_Filesystem storage;
  for (SyncModule m : {SyncModule::None, SyncModule::TwoWay, SyncModule::ImageUpload}) {
    // Defaults exist for None too, unlike read_server_options, which gives a null pointer for that
    // module.
    auto options = std::dynamic_pointer_cast<SyncerServerOptions_Filesystem>(storage.create_default_server_options(m));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->data_directory, "");
    VNErrorPtr invalid = options->validate();
    ASSERT_NE(invalid, nullptr);
    EXPECT_NE(dynamic_cast<const VNError_CloudBackend_Filesystem_DirectoryNotSet*>(invalid.get()), nullptr);
  }
  ScopedCloudTexts texts;
  EXPECT_EQ(VNError_CloudBackend_Filesystem_DirectoryNotSet().get_message(), "Storage directory is not set");
  EXPECT_EQ(VNError_CloudBackend_Filesystem_DirectoryNotSet().get_short_message(), "Storage directory is not set");
}

TEST(FilesystemOptions, RoundTripAndIndependentClone) {
  SyncerServerOptions_Filesystem options;
  options.data_directory = "/mnt/share/vindral";
  const nlohmann::json json = options.to_json();
  EXPECT_EQ(json, nlohmann::json::parse(R"({"data-directory": "/mnt/share/vindral"})"));
  SyncerServerOptions_Filesystem back;
  EXPECT_TRUE(back.from_json(json).ok());
  EXPECT_EQ(back.data_directory, options.data_directory);

  std::shared_ptr<SyncerServerOptions> clone = options.clone();
  // clone() hands back the base type, so the cast shows that the copy kept its concrete type.
  auto* copy = dynamic_cast<SyncerServerOptions_Filesystem*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->data_directory, "/mnt/share/vindral");
  copy->data_directory = "/elsewhere";
  EXPECT_EQ(options.data_directory, "/mnt/share/vindral");
}

TEST(FilesystemOptions, FailedReadChangesNothing) {
  SyncerServerOptions_Filesystem options;
  options.data_directory = "/kept";
  // The value true is no string. The old directory has to survive, so the member may be assigned
  // only after the value was accepted.
  EXPECT_FALSE(options.from_json(nlohmann::json::parse(R"({"data-directory": true})")).ok());
  EXPECT_EQ(options.data_directory, "/kept");
}

TEST(FilesystemOptions, DescriptionNamesTheDirectory) {
  ScopedCloudTexts texts;
  SyncerServerOptions_Filesystem options;
  options.data_directory = "/data/sync";
  EXPECT_EQ(options.get_description(), "directory '/data/sync'");
}

TEST(FilesystemOptions, SecretsAreTheBaseBodiesAndStoreNothing) {
  FakeSecurePreferences store;
  // The fake is a local variable registered by pointer. It has to be unregistered on the last
  // line, before it is destroyed; the checks between are EXPECT and not ASSERT, so a failing one
  // does not skip that line.
  set_secure_preferences(&store);
  SyncerServerOptions_Filesystem options;
  options.data_directory = "/d";
  EXPECT_TRUE(options.store_secrets(nullptr).ok());
  EXPECT_TRUE(options.store_secrets(&options).ok());
  EXPECT_TRUE(options.load_secrets().ok());
  EXPECT_TRUE(options.remove_secrets().ok());
  // The ok() results alone would not show that the store was left untouched.
  EXPECT_EQ(store.started, 0);
  EXPECT_TRUE(store.entries.empty());
  set_secure_preferences(nullptr);
}

}  // namespace SyncerServerOptions_FilesystemTest

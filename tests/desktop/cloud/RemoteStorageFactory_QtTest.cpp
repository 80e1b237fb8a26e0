#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/dropbox/RemoteStorage_Dropbox.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"

namespace RemoteStorageFactory_QtTest {

enum class Sharing { Shared, New, None };

template <typename Backend>
bool is_a(const RemoteStorage* storage) {
  return dynamic_cast<const Backend*>(storage) != nullptr;
}

struct TypeCase {
  const char* name;
  CloudServerType type;
  Sharing sharing;
  bool (*is_backend)(const RemoteStorage*);
};

class FactoryTable : public testing::TestWithParam<TypeCase> {};

// The browser-signed storages are one object each, WebDAV and local folders
// new ones per request, and the rest have no backend.
TEST_P(FactoryTable, BackendPerServerType) {
  const TypeCase& c = GetParam();
  const RemoteStorageFactory_Qt factory;
  std::shared_ptr<RemoteStorage> first = factory.create_remote_storage(c.type);
  std::shared_ptr<RemoteStorage> second = factory.create_remote_storage(c.type);
  if (c.sharing == Sharing::None) {
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    return;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(c.is_backend(first.get()));
  EXPECT_EQ(first->get_type(), c.type);
  if (c.sharing == Sharing::Shared)
    EXPECT_EQ(first, second);
  else
    EXPECT_NE(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FactoryTable,
    testing::Values(
        TypeCase{"google_drive", CloudServerType::GoogleDrive, Sharing::Shared, &is_a<RemoteStorage_GoogleDrive>},
        TypeCase{"dropbox", CloudServerType::Dropbox, Sharing::Shared, &is_a<RemoteStorage_Dropbox>},
        TypeCase{"webdav", CloudServerType::WebDAV, Sharing::New, &is_a<RemoteStorage_WebDAV>},
        TypeCase{"onedrive", CloudServerType::OneDrive, Sharing::Shared, &is_a<RemoteStorage_OneDrive>},
        TypeCase{"filesystem", CloudServerType::Filesystem, Sharing::New, &is_a<RemoteStorage_Filesystem>},
        TypeCase{"none", CloudServerType::None, Sharing::None, nullptr},
        TypeCase{"nextcloud", CloudServerType::Nextcloud, Sharing::None, nullptr},
        TypeCase{"brennix", static_cast<CloudServerType>(5), Sharing::None, nullptr},
        TypeCase{"outside", static_cast<CloudServerType>(8), Sharing::None, nullptr},
        TypeCase{"negative", static_cast<CloudServerType>(-1), Sharing::None, nullptr}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// The shared backends are the ones the backends hand out themselves, so a
// server page and a sync run work on one object.
TEST(RemoteStorageFactory_Qt, SharedBackendsAreTheProcessWideOnes) {
  const RemoteStorageFactory_Qt factory;
  EXPECT_EQ(factory.create_remote_storage(CloudServerType::OneDrive), RemoteStorage_OneDrive::get_instance_onedrive());
  EXPECT_EQ(factory.create_remote_storage(CloudServerType::GoogleDrive),
            RemoteStorage_GoogleDrive::get_instance_googledrive());
  EXPECT_EQ(factory.create_remote_storage(CloudServerType::Dropbox), RemoteStorage_Dropbox::get_instance_dropbox());
  EXPECT_EQ(&RemoteStorageFactory_Qt::get_static_instance(), &RemoteStorageFactory_Qt::get_static_instance());
}

// With the factory installed, a task's server options are read with its
// backend; without it they were dropped.
TEST(RemoteStorageFactory_Qt, InstalledFactoryReadsTheTasksServers) {
  const nlohmann::json stored = nlohmann::json::parse(R"({"auto-sync-interval-secs": 0, "sync-tasks": [
      {"enabled": true, "server-backend": "filesystem", "sync-module": "two-way",
       "server-options": {"data-directory": "/srv/a"}}]})");
  RemoteStorageFactory* before = RemoteStorageFactory::get_instance();
  RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
  SyncerTaskList list;
  ASSERT_TRUE(list.from_json(stored).ok());
  RemoteStorageFactory::set_instance(before);
  ASSERT_EQ(list.tasks.size(), 1u);
  auto options = std::dynamic_pointer_cast<SyncerServerOptions_Filesystem>(list.tasks[0].server_options);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->data_directory, "/srv/a");
  EXPECT_EQ(list.to_json()["sync-tasks"][0]["server-options"], stored["sync-tasks"][0]["server-options"]);
}

}  // namespace RemoteStorageFactory_QtTest

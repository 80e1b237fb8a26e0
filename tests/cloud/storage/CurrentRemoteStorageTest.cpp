// The process's current storage and the default data directories.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/i18n/TranslationCatalogue.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/CountingFakeStorage.h"

namespace CurrentRemoteStorageTest {

// Leaves no current storage behind for the next test.
class CurrentStorage : public ::testing::Test {
 protected:
  void TearDown() override { set_current_remote_storage(nullptr); }
};

TEST_F(CurrentStorage, ReplacementDeactivatesAndReleasesThePrevious) {
  EXPECT_EQ(get_current_remote_storage(), nullptr);
  auto first = std::make_shared<CountingFakeStorage>(CloudServerType::WebDAV);
  std::weak_ptr<RemoteStorage> first_alive = first;
  set_current_remote_storage(first);
  EXPECT_EQ(get_current_remote_storage(), first);
  EXPECT_EQ(first->deactivations, 0);

  auto second = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  set_current_remote_storage(second);
  EXPECT_EQ(first->deactivations, 1);
  EXPECT_EQ(get_current_remote_storage(), second);
  first.reset();
  EXPECT_TRUE(first_alive.expired());

  // An empty one deactivates the current storage and leaves none.
  set_current_remote_storage(nullptr);
  EXPECT_EQ(second->deactivations, 1);
  EXPECT_EQ(get_current_remote_storage(), nullptr);
  set_current_remote_storage(nullptr);
  EXPECT_EQ(second->deactivations, 1);
}

TEST_F(CurrentStorage, ReadersCopyWhileTheWorkerReplaces) {
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // Each copy keeps its storage alive while it is used.
        std::shared_ptr<RemoteStorage> copy = get_current_remote_storage();
        if (copy) {
          EXPECT_EQ(copy->get_type(), CloudServerType::WebDAV);
        }
      }
    });
  }
  for (int i = 0; i < 300; ++i)
    set_current_remote_storage(std::make_shared<CountingFakeStorage>(CloudServerType::WebDAV));
  done = true;
  for (auto& r : readers) r.join();
  EXPECT_NE(get_current_remote_storage(), nullptr);
}

// A catalogue that translates the default directories, one with a trailing "/".
class DirectoryCatalogue : public TranslationCatalogue {
 public:
  std::string translate_ctxt(const std::string& ctxt, const std::string& msgid) const override {
    if (ctxt == "sync:default-server-directory:two-way") return "Vindral-Abgleich/";
    if (ctxt == "sync:default-server-directory:anno-image") return "Vindral-Messungen";
    return msgid;
  }
  std::string translate_ctxt_plural(const std::string&, const std::string& msgid, const std::string& plural,
                                    int count) const override {
    return count == 1 ? msgid : plural;
  }
};

struct DirectoryCase {
  SyncModule module;
  const char* english;
  const char* translated;
};

class DefaultServerDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DefaultServerDirectory, FollowsTheLanguageInForceWhenAsked) {
  ScopedCloudTexts texts;
  EXPECT_EQ(get_default_server_directory(GetParam().module), Path(GetParam().english));
  texts.pool().set_catalogue(std::make_shared<DirectoryCatalogue>(), false);
  EXPECT_EQ(get_default_server_directory(GetParam().module).to_string(), GetParam().translated);
  texts.pool().set_catalogue(nullptr, true);
  EXPECT_EQ(get_default_server_directory(GetParam().module), Path(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Modules, DefaultServerDirectory,
                         ::testing::Values(DirectoryCase{SyncModule::TwoWay, "Vindral", "Vindral-Abgleich"},
                                           DirectoryCase{SyncModule::ImageUpload, "Vindral-Measures",
                                                         "Vindral-Messungen"},
                                           DirectoryCase{SyncModule::None, "", ""},
                                           DirectoryCase{static_cast<SyncModule>(9), "", ""}));

}  // namespace CurrentRemoteStorageTest

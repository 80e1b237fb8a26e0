#pragma once
// One fixture for the tests of the web storages: the authorisation fake and
// the service's fake, a throwaway credential store that holds a sign-in for
// the storage's group, a storage of its own on the fakes whose data
// directory is "Photos", and the helpers the tests read outcomes with. A
// backend's tests add only what speaks its service's language (seeding the
// fake, reading its journal).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/network/NetworkAccess.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/storage/SyncerServerOptions_DataDirectory.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "library/prefs/SecurePreferences.h"
#include "library/support/FakeSecurePreferences.h"
#include "support/FsScratch.h"

// A short name for an outcome, the same for every web storage: "ok", "qt N",
// "net <detail>", "write", "read", "not-folder <path>", "missing <path>" (a
// folder), "missing file <path>", "upload <path>" (" / <server detail>" when
// the server said why), "user" (" / <cause>" when it has one), "internal" or
// "other".
std::string web_storage_outcome(const VNErrorPtr& e);
// The paths as texts.
std::vector<std::string> web_storage_texts(const std::vector<Path>& paths);

template <typename Backend>
class WebStorageTest : public ::testing::Test {
 public:
  // Makes the storage on the running fakes (GUI thread).
  using Make = std::function<std::shared_ptr<Backend>(const FakeOAuthServices& fakes)>;

  // api_fake: the service fake's script; group: the token store's group.
  WebStorageTest(const std::string& api_fake, std::string group, Make make)
      : fakes({}, api_fake), group_(std::move(group)), make_(std::move(make)) {}

  void SetUp() override {
    if (!network_access_manager) create_network_access_manager();
    set_secure_preferences(&store);
    ASSERT_TRUE(fakes.running());
    store.entries[{OAuthTokenStore::kService, group_ + ".client+/=1"}] = OAuthTokenStore::to_text(fakes.issue_tokens());
    storage = make_(fakes);
    set_dir("Photos");
  }
  void TearDown() override {
    storage.reset();
    set_secure_preferences(nullptr);
  }

  // A new storage on the fakes, as SetUp made the first.
  std::shared_ptr<Backend> make_storage() const { return make_(fakes); }
  // Gives the storage options with the data directory dir.
  void set_dir(const std::string& dir) {
    std::shared_ptr<SyncerServerOptions> options = storage->create_default_server_options(SyncModule::TwoWay);
    static_cast<SyncerServerOptions_DataDirectory&>(*options).data_directory = dir;
    storage->set_server_options(SyncModule::TwoWay, options);
  }
  // Sets the service fake's behaviour (its "/_control/set").
  void set(const nlohmann::json& settings) { fakes.graph.call("POST", "/_control/set", settings); }
  // Runs fn on a worker while this thread serves the requests; its result.
  template <typename F>
  auto worker(F fn) -> decltype(fn()) {
    std::optional<decltype(fn())> result;
    EXPECT_TRUE(run_on_worker([&] { result.emplace(fn()); }));
    return std::move(*result);
  }
  // A file name in the scratch directory.
  std::string local(const std::string& name) const { return scratch.path().to_string() + "/" + name; }

  static std::string kind(const VNErrorPtr& e) { return web_storage_outcome(e); }
  static std::vector<std::string> texts(const std::vector<Path>& paths) { return web_storage_texts(paths); }

  ScopedCloudTexts cloud_texts;
  FakeSecurePreferences store;
  FakeOAuthServices fakes;
  std::shared_ptr<Backend> storage;
  FsScratchDir scratch;

 private:
  const std::string group_;
  const Make make_;
};

// The WebDAV backend: its address split and options, every storage operation
// against the real Apache over HTTP and TLS, the wrapping of failures, and
// the states check_login moves through.
#include "cloud/webdav/RemoteStorage_WebDAV.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "cloud/storage/VNError_Cloud_CannotCreateFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFile.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFile.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/RecordingStorageListener.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"
#include "cloud/webdav/WebDAVClient.h"
#include "support/FsScratch.h"

namespace RemoteStorage_WebDAVTest {

struct SplitCase {
  const char* url;
  const char* host;
  const char* root;
};

class SplitUrl : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrl, HostBeforeTheFirstSlashFromTheNinthCharacter) {
  const auto [host, root] = RemoteStorage_WebDAV::split_server_url(GetParam().url);
  EXPECT_EQ(host, GetParam().host);
  EXPECT_EQ(root, GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitUrl,
                         ::testing::Values(SplitCase{"", "", ""}, SplitCase{"http://h", "http://h", ""},
                                           SplitCase{"http://a/", "http://a", "/"},
                                           SplitCase{"https://h", "https://h", ""},
                                           SplitCase{"https://h/", "https://h", "/"},
                                           SplitCase{"http://h:8080", "http://h:8080", ""},
                                           SplitCase{"http://h/dav", "http://h", "/dav"},
                                           SplitCase{"http://h/dav/", "http://h", "/dav/"},
                                           SplitCase{"https://h:8443/remote.php/dav/files/u/",
                                                     "https://h:8443", "/remote.php/dav/files/u/"}));

struct ModuleCase {
  SyncModule module;
  bool options;
};

class ReadOptions : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ReadOptions, OnlyTheSyncModulesHaveOptions) {
  RemoteStorage_WebDAV storage;
  VNResult<std::shared_ptr<SyncerServerOptions>> read = storage.read_server_options(
      nlohmann::json::parse(R"({"server-url": "https://h/dav/", "username": "u", "data-directory": "d/"})"),
      GetParam().module);
  EXPECT_EQ(read.get_error(), nullptr);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read.value() != nullptr, GetParam().options);
  if (!GetParam().options) return;
  const auto* own = dynamic_cast<const SyncerServerOptions_WebDAV*>(read.value().get());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->data_directory, "d");
}

INSTANTIATE_TEST_SUITE_P(Modules, ReadOptions,
                         ::testing::Values(ModuleCase{SyncModule::None, false}, ModuleCase{SyncModule::TwoWay, true},
                                           ModuleCase{SyncModule::ImageUpload, true}));

TEST(Backend, IdentityAndDefaults) {
  RemoteStorage_WebDAV storage;
  EXPECT_EQ(storage.get_type(), CloudServerType::WebDAV);
  EXPECT_EQ(storage.get_name(), "WebDAV");
  EXPECT_EQ(storage.get_authorization_type(), AuthorizationType::Password);
  EXPECT_EQ(storage.get_storage_id().value(), "webdav:::");
  auto defaults = storage.create_default_server_options(SyncModule::None);
  EXPECT_EQ(defaults->to_json(), nlohmann::json::parse(R"({"server-url": "", "username": "", "data-directory": ""})"));
  const VNErrorPtr read = storage.read_server_options(nlohmann::json::parse(R"({"username": 3})"), SyncModule::TwoWay)
                              .get_error();
  EXPECT_NE(read, nullptr);
  // Before any options nothing is sent anywhere, and nothing crashes.
  EXPECT_EQ(storage.exists(Path("x")), -1);
  EXPECT_NE(storage.get_folder_content(Path())->error, nullptr);
  EXPECT_NE(storage.create_folder(Path("x")), nullptr);
  storage.mark_ready();
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Ready);
}

// The backend as the sync engine makes it, with the test CA trusted for TLS.
class TrustingStorage : public RemoteStorage_WebDAV {
 public:
  explicit TrustingStorage(std::string ca_file) : ca_file_(std::move(ca_file)) {}

 protected:
  std::unique_ptr<WebDAVClient> make_client(const std::map<std::string, std::string>& options) const override {
    auto with_ca = options;
    with_ca["ca_file"] = ca_file_;
    return RemoteStorage_WebDAV::make_client(with_ca);
  }

 private:
  std::string ca_file_;
};

class OnServer : public WebDAVTestCase {
 protected:
  // Options for the server (TLS or not) with the data directory below the test's folder.
  std::shared_ptr<SyncerServerOptions_WebDAV> options(bool tls, const std::string& data = "data") const {
    auto o = std::make_shared<SyncerServerOptions_WebDAV>();
    o->server_url = tls ? server.tls_url() : server.url();
    o->username = server.user();
    o->password = server.password();
    o->data_directory = in_folder(data);
    return o;
  }
};

template <typename Error>
bool wraps(const VNErrorPtr& error, const std::string& argument, int status) {
  const auto* own = dynamic_cast<const Error*>(error.get());
  if (!own || own->get_argument() != argument || error->causes.size() != 1) return false;
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error->causes[0].get());
  return http && http->get_code() == status;
}

std::vector<std::string> texts_of(const std::vector<Path>& paths) {
  std::vector<std::string> out;
  for (const Path& p : paths) out.push_back(p.to_string());
  std::sort(out.begin(), out.end());
  return out;
}

class Operations : public OnServer, public ::testing::WithParamInterface<bool> {};

TEST_P(Operations, EveryStorageOperationBelowTheDataDirectory) {
  const bool tls = GetParam();
  TrustingStorage storage(server.ca_file());
  ASSERT_EQ(server.request("MKCOL", in_folder("data/")), 201);
  storage.set_server_options(SyncModule::TwoWay, options(tls));
  ASSERT_EQ(seen(storage.check_login()), nullptr);

  ASSERT_EQ(seen(storage.create_folder(Path("proj"))), nullptr);
  ASSERT_EQ(storage.create_folder(Path("proj/sub")), nullptr);
  const Path first(local_file("a.jpg", "first"));
  const Path second(local_file("b.jpg", "second"));
  ASSERT_EQ(seen(storage.upload_file(Path("proj/a.jpg"), first, "image/jpeg", 5, false, false)), nullptr);
  EXPECT_EQ(fs_read_text(Path(on_disk("data/proj/a.jpg"))), "first");
  // Without overwrite the file stays (the contract the syncers rely on).
  const VNErrorPtr refused = seen(storage.upload_file(Path("proj/a.jpg"), second, "image/jpeg", 6, false, false));
  EXPECT_TRUE(wraps<VNError_Cloud_CannotUploadFile>(refused, in_folder("data/proj/a.jpg"), 412));
  EXPECT_EQ(fs_read_text(Path(on_disk("data/proj/a.jpg"))), "first");
  ASSERT_EQ(storage.upload_file(Path("proj/a.jpg"), second, "image/jpeg", 6, true, true), nullptr);
  EXPECT_EQ(fs_read_text(Path(on_disk("data/proj/a.jpg"))), "second");

  auto content = storage.get_folder_content(Path("proj"));
  ASSERT_EQ(seen(content->error), nullptr);
  EXPECT_EQ(texts_of(content->files), (std::vector<std::string>{"proj/a.jpg"}));
  EXPECT_EQ(texts_of(content->folders), (std::vector<std::string>{"proj/sub"}));
  auto top = storage.get_folder_content(Path());
  ASSERT_EQ(top->error, nullptr);
  EXPECT_TRUE(top->files.empty());
  EXPECT_EQ(texts_of(top->folders), (std::vector<std::string>{"proj"}));

  EXPECT_EQ(storage.exists(Path("proj/a.jpg")), 1);
  EXPECT_EQ(storage.exists(Path("proj")), 1);
  EXPECT_EQ(storage.exists(Path("proj/none.jpg")), 0);
  EXPECT_EQ(storage.exists(Path()), 1);

  const Path local(sandbox.home().to_string() + "/fetched.jpg");
  ASSERT_EQ(storage.download_file(Path("proj/a.jpg"), local), nullptr);
  EXPECT_EQ(fs_read_text(local), "second");

  ASSERT_EQ(storage.rename_file(Path("proj/a.jpg"), Path("proj/sub/c.jpg")), nullptr);
  EXPECT_EQ(fs_read_text(Path(on_disk("data/proj/sub/c.jpg"))), "second");
  ASSERT_EQ(storage.create_folder(Path("other")), nullptr);
  ASSERT_EQ(storage.upload_file(Path("other/kept.jpg"), first, "", 0, false, false), nullptr);
  // A folder that another client made meanwhile is never replaced.
  EXPECT_TRUE(wraps<VNError_Cloud_CannotRenameFolder>(seen(storage.rename_folder(Path("proj"), Path("other"))),
                                                      "proj", 412));
  EXPECT_EQ(fs_read_text(Path(on_disk("data/other/kept.jpg"))), "first");
  EXPECT_TRUE(wraps<VNError_Cloud_CannotRenameFile>(
      seen(storage.rename_file(Path("proj/sub/c.jpg"), Path("other/kept.jpg"))), "proj/sub/c.jpg", 412));
  ASSERT_EQ(storage.rename_folder(Path("proj"), Path("renamed")), nullptr);
  EXPECT_TRUE(fs_exists(Path(on_disk("data/renamed/sub/c.jpg"))));
  EXPECT_FALSE(fs_exists(Path(on_disk("data/proj"))));

  ASSERT_EQ(storage.delete_file(Path("renamed/sub/c.jpg")), nullptr);
  EXPECT_FALSE(fs_exists(Path(on_disk("data/renamed/sub/c.jpg"))));
  ASSERT_EQ(storage.delete_folder(Path("renamed")), nullptr);
  EXPECT_FALSE(fs_exists(Path(on_disk("data/renamed"))));
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Ready);
}

INSTANTIATE_TEST_SUITE_P(Transports, Operations, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tls" : "http"); });

// Failures name the path the Part's callers expect, around the server's status.
struct FailureCase {
  const char* name;
  std::function<VNErrorPtr(RemoteStorage_WebDAV&, const Path& local)> run;
  std::function<bool(const VNErrorPtr&, const std::string& folder)> expected;
};

class Failures : public OnServer, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, AreWrappedAroundTheClientsError) {
  RemoteStorage_WebDAV storage;
  ASSERT_EQ(server.request("MKCOL", in_folder("data/")), 201);
  storage.set_server_options(SyncModule::TwoWay, options(false));
  const Path local(local_file("kept.jpg", "kept"));
  const VNErrorPtr error = seen(GetParam().run(storage, local));
  EXPECT_TRUE(GetParam().expected(error, folder)) << (error ? error->get_full_message() : "no error");
  EXPECT_EQ(fs_read_text(local), "kept");
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Initial);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{"download_names_the_full_path",
                    [](RemoteStorage_WebDAV& s, const Path& l) { return s.download_file(Path("p/missing.jpg"), l); },
                    [](const VNErrorPtr& e, const std::string& f) {
                      return wraps<VNError_Cloud_CannotDownloadFile>(e, f + "/data/p/missing.jpg", 404) &&
                             e->get_message() == "Cannot download file '" + f + "/data/p/missing.jpg' from server";
                    }},
        FailureCase{"upload_names_the_full_path",
                    [](RemoteStorage_WebDAV& s, const Path& l) {
                      return s.upload_file(Path("no/parent.jpg"), l, "", 0, false, true);
                    },
                    [](const VNErrorPtr& e, const std::string& f) {
                      return wraps<VNError_Cloud_CannotUploadFile>(e, f + "/data/no/parent.jpg", 409);
                    }},
        FailureCase{"create_names_the_callers_path",
                    [](RemoteStorage_WebDAV& s, const Path&) { return s.create_folder(Path("a/b")); },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotCreateFolder>(e, "a/b", 409);
                    }},
        FailureCase{"delete_file", [](RemoteStorage_WebDAV& s, const Path&) { return s.delete_file(Path("gone.jpg")); },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotDeleteFile>(e, "gone.jpg", 404) &&
                             e->get_short_message() == "Cannot delete file from server";
                    }},
        FailureCase{"delete_folder", [](RemoteStorage_WebDAV& s, const Path&) { return s.delete_folder(Path("gone")); },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotDeleteFolder>(e, "gone", 404);
                    }},
        FailureCase{"rename_names_the_old_path",
                    [](RemoteStorage_WebDAV& s, const Path&) { return s.rename_file(Path("old.jpg"), Path("new.jpg")); },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotRenameFile>(e, "old.jpg", 404);
                    }},
        FailureCase{"rename_folder",
                    [](RemoteStorage_WebDAV& s, const Path&) { return s.rename_folder(Path("old"), Path("new")); },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotRenameFolder>(e, "old", 404);
                    }},
        FailureCase{"listing_error_is_not_wrapped",
                    [](RemoteStorage_WebDAV& s, const Path&) {
                      auto content = s.get_folder_content(Path("missing"));
                      return content->files.empty() && content->folders.empty() ? content->error : nullptr;
                    },
                    [](const VNErrorPtr& e, const std::string&) {
                      const auto* http = dynamic_cast<const VNError_HTTP_Error*>(e.get());
                      return http && http->get_code() == 404;
                    }},
        FailureCase{"exists_cannot_tell",
                    [](RemoteStorage_WebDAV& s, const Path&) {
                      auto o = std::make_shared<SyncerServerOptions_WebDAV>(s.get_options());
                      o->password = "wrong";
                      s.set_server_options(SyncModule::TwoWay, o);
                      if (s.exists(Path("x")) != -1) return VNErrorPtr();
                      return RemoteStorage::cannot_tell_exists(Path(), s.exists_with_error(Path("x")).get_error());
                    },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotListFolderContent>(e, "", 401);
                    }},
        // Apache refuses a request line beyond its bound before it looks for the entry.
        FailureCase{"exists_of_a_path_too_long_names_the_414",
                    [](RemoteStorage_WebDAV& s, const Path&) {
                      const VNResult<bool> found = s.exists_with_error(Path("p") / std::string(9000, 'd'));
                      return found.ok() ? nullptr : RemoteStorage::cannot_tell_exists(Path("p"), found.get_error());
                    },
                    [](const VNErrorPtr& e, const std::string&) {
                      return wraps<VNError_Cloud_CannotListFolderContent>(e, "p", 414) &&
                             e->get_message() == "Cannot list content of server folder 'p'";
                    }},
        // The answer "no" after a failed exists is no error: a "cannot tell"
        // made of it has no cause.
        FailureCase{"an_exists_that_could_tell_after_one_that_could_not_has_no_reason",
                    [](RemoteStorage_WebDAV& s, const Path&) {
                      (void)s.exists(Path("p") / std::string(9000, 'd'));
                      const VNResult<bool> found = s.exists_with_error(Path("x"));
                      if (!found.ok()) return found.get_error();
                      return found.value() ? VNErrorPtr() : RemoteStorage::cannot_tell_exists(Path("x"), nullptr);
                    },
                    [](const VNErrorPtr& e, const std::string&) {
                      return dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(e.get()) && e->causes.empty();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// check_login: the state it leaves and the error it gives.
struct LoginCase {
  const char* name;
  std::function<void(SyncerServerOptions_WebDAV&, const WebDAVTestServer&)> configure;
  bool ok;
  std::function<bool(const VNErrorPtr& cause)> cause;  // of the VNError_Cloud_CannotLogin
  bool requests_sent;
};

class Login : public OnServer, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(Login, MovesTheStateToReadyOrNotLoggedIn) {
  const LoginCase& c = GetParam();
  RemoteStorage_WebDAV storage;
  RecordingStorageListener listener;
  storage.add_callbacks(&listener);
  auto o = options(false, "not-made-yet");
  o->server_url = server.url() + folder + "/";
  c.configure(*o, server);
  storage.set_server_options(SyncModule::TwoWay, o);
  EXPECT_EQ(storage.check_server_access() == nullptr, c.ok);
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Initial);
  const VNErrorPtr error = seen(storage.check_login());
  storage.remove_callbacks(&listener);
  ASSERT_EQ(listener.state_changes().size(), 1u);
  EXPECT_EQ(listener.state_changes()[0].old_state, RemoteStorageState::Initial);
  EXPECT_EQ(listener.state_changes()[0].new_state, c.ok ? RemoteStorageState::Ready : RemoteStorageState::NotLoggedIn);
  EXPECT_EQ(storage.get_state(), c.ok ? RemoteStorageState::Ready : RemoteStorageState::NotLoggedIn);
  if (c.ok) {
    EXPECT_EQ(error, nullptr) << error->get_full_message();
  } else {
    const auto* login = dynamic_cast<const VNError_Cloud_CannotLogin*>(error.get());
    ASSERT_NE(login, nullptr) << (error ? error->get_full_message() : "no error");
    EXPECT_EQ(login->get_reason(), 0);
    EXPECT_EQ(login->get_message(), "Cannot sign in to your cloud server account.");
    EXPECT_TRUE(c.cause(error->causes.empty() ? nullptr : error->causes[0])) << error->get_full_message();
  }
  EXPECT_EQ(!requests().empty(), c.requests_sent);
}

int http_status_of(const VNErrorPtr& e) {
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(e.get());
  return http ? http->get_code() : -1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Login,
    ::testing::Values(
        LoginCase{"good_account", [](SyncerServerOptions_WebDAV&, const WebDAVTestServer&) {}, true,
                  [](const VNErrorPtr&) { return true; }, true},
        LoginCase{"wrong_password", [](SyncerServerOptions_WebDAV& o, const WebDAVTestServer&) { o.password = "no"; },
                  false,
                  [](const VNErrorPtr& cause) {
                    return http_status_of(cause) == 401 && cause->get_message() == "HTTP error 401 : Unauthorized";
                  },
                  true},
        LoginCase{"root_answers_404",
                  [](SyncerServerOptions_WebDAV& o, const WebDAVTestServer&) { o.server_url += "nothing/"; }, false,
                  [](const VNErrorPtr& cause) { return cause == nullptr; }, true},
        LoginCase{"no_server",
                  [](SyncerServerOptions_WebDAV& o, const WebDAVTestServer&) { o.server_url = "http://127.0.0.1:1/dav/"; },
                  false,
                  [](const VNErrorPtr& cause) { return dynamic_cast<const VNError_NetworkError*>(cause.get()); },
                  false},
        LoginCase{"tls_without_the_test_ca",
                  [](SyncerServerOptions_WebDAV& o, const WebDAVTestServer& s) { o.server_url = s.tls_url(); }, false,
                  [](const VNErrorPtr& cause) { return dynamic_cast<const VNError_NetworkError*>(cause.get()); },
                  false},
        LoginCase{"credentials_in_the_address",
                  [](SyncerServerOptions_WebDAV& o, const WebDAVTestServer& s) {
                    o.server_url.insert(o.server_url.find("://") + 3, s.user() + ":" + s.password() + "@");
                  },
                  false,
                  [](const VNErrorPtr& cause) {
                    return dynamic_cast<const VNError_WebDAV_CredentialsInAddress*>(cause.get()) != nullptr;
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnServer, NewOptionsReplaceTheClient) {
  RemoteStorage_WebDAV storage;
  auto wrong = options(false, "");
  wrong->password = "wrong";
  storage.set_server_options(SyncModule::TwoWay, wrong);
  EXPECT_NE(seen(storage.check_login()), nullptr);
  EXPECT_EQ(storage.get_state(), RemoteStorageState::NotLoggedIn);
  storage.set_server_options(SyncModule::TwoWay, options(false, ""));
  EXPECT_EQ(seen(storage.check_login()), nullptr);
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Ready);
  EXPECT_EQ(storage.get_options().password, server.password());
}

TEST_F(OnServer, AnEmptyDataDirectoryIsTheServerRoot) {
  RemoteStorage_WebDAV storage;
  auto o = options(false, "");
  o->server_url = server.url() + folder;  // no trailing "/"
  o->data_directory = "";
  storage.set_server_options(SyncModule::TwoWay, o);
  ASSERT_EQ(seen(storage.create_folder(Path("x"))), nullptr);
  EXPECT_TRUE(fs_exists(Path(on_disk("x"))));
  auto content = storage.get_folder_content(Path());
  ASSERT_EQ(content->error, nullptr);
  EXPECT_EQ(texts_of(content->folders), (std::vector<std::string>{"x"}));
}

}  // namespace RemoteStorage_WebDAVTest

#pragma once
// A WebDAV server (RFC 4918) as remote storage: every operation is one
// request of a WebDAVClient on a path below the data directory, on the
// calling thread. The account travels with every request; there is no
// sign-in token, no cache and no lock. One operation at a time.
//
// Also in this folder: WebDAVPath for server paths and their escaping,
// WebDAVClient (one reused handle, http and https only, time-outs, bounded
// replies) with CurlHeaderList, WebDAVMultistatus, the HTTP and libcurl errors,
// and SyncerServerOptions_WebDAV, whose password lives in the credential store.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cloud/storage/RemoteStorage.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"

class WebDAVClient;

class RemoteStorage_WebDAV : public RemoteStorage {
 public:
  RemoteStorage_WebDAV();
  ~RemoteStorage_WebDAV() override;

  CloudServerType get_type() const override;
  // "WebDAV".
  std::string get_name() const override;
  AuthorizationType get_authorization_type() const override;
  bool is_base_storage() const override;
  // SyncerServerOptions_WebDAV for the two-way and image-upload modules, else an empty value.
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override;
  // Empty WebDAV options, for every module.
  std::shared_ptr<SyncerServerOptions> create_default_server_options(SyncModule module) override;
  // Copies the WebDAV options and makes a new client for them; sends nothing.
  void set_server_options(SyncModule module, const std::shared_ptr<SyncerServerOptions>& options) override;
  void mark_ready() override;
  // False for every module.
  bool check_sync_module(SyncModule module) const override;
  // check_server_access, then the state NotLoggedIn on an error, else Ready.
  VNErrorPtr check_login() override;
  // A failed listing comes back in the content's error, unwrapped.
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  // VNError_Cloud_CannotDownloadFile naming the full remote path on failure;
  // the local file is replaced by a safe write, or stays as it was.
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  // Without overwrite an existing remote file stays and the upload fails
  // (cause: the server's 412). mime_type, size and mute are not used.
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size,
                         bool mute, bool overwrite) override;
  VNErrorPtr create_folder(const Path& path) override;
  VNErrorPtr delete_folder(const Path& path) override;
  VNErrorPtr delete_file(const Path& path) override;
  // An existing target is never replaced (cause: the server's 412).
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  // An existing target is never replaced (cause: the server's 412).
  VNErrorPtr rename_folder(const Path& old_path, const Path& new_path) override;
  // Whether the server has the entry; any failure is the error.
  VNResult<bool> exists_with_error(const Path& path) override;
  // "webdav:" url ":" user ":" data directory.
  std::optional<std::string> get_storage_id() const override;
  // The data directory below the server address.
  std::string get_data_directory_name() const override;
  // True: paths travel percent-encoded, byte for byte.
  bool takes_names_that_are_not_utf8() const override { return true; }

  // Empty when the server root answers; else VNError_Cloud_CannotLogin
  // reason 0 (with the client's error as cause, none for a 404 root). An
  // address with credentials in it is refused before any request. The state
  // does not change.
  VNErrorPtr check_server_access();

  // The options last given; empty texts before.
  const SyncerServerOptions_WebDAV& get_options() const { return options_; }

  // The host ("scheme://server:port") and root path of a server address:
  // everything before the first "/" from the ninth character on, and the rest.
  static std::pair<std::string, std::string> split_server_url(const std::string& url);

 protected:
  // The client for a new set of options (tests add options of their own here).
  virtual std::unique_ptr<WebDAVClient> make_client(const std::map<std::string, std::string>& options) const;

 private:
  // data_directory joined with path.
  std::string full_path(const Path& path) const;

  SyncerServerOptions_WebDAV options_;
  std::unique_ptr<WebDAVClient> client_;
};

#pragma once
// The common part of the storages that sign in with OAuth 2.0 in the
// browser: the sign-in and its states, the login check from the stored
// tokens, the sign-out, and the request step that runs one authorised
// request on the GUI thread while the calling worker waits for it. It also
// holds what OneDrive, Google Drive and Dropbox share: the data directory,
// the user information and storage id under one lock (never held across a
// request or a log call), the server options, the process-wide instance and
// the request helpers with their accepted status codes; each backend keeps
// only its endpoints and the reading of its replies.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "cloud/storage/RemoteStorage.h"

class OAuthFlow;
class OAuthRequester;
class SyncerServerOptions_DataDirectory;

class RemoteStorage_OAuth_Base : public RemoteStorage {
 public:
  // One finished request: Qt's error code (0 on success) and text, the body
  // and the header fields.
  struct Reply {
    int error = 0;
    QString error_text;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
  };
  // Header name and value of a request.
  using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
  // What a backend's reader found in a user-information reply.
  struct UserInfo {
    bool has_name = false;  // the name shown for the account was there
    std::string name;
    bool has_id = false;  // the account's id was there
    std::string id;
  };

  // Takes the backend's flow (owned; its configuration names the token
  // store's group, the client identity, scope, redirect port and page) and
  // the first part of get_storage_id ("onedrive", ...). GUI thread.
  RemoteStorage_OAuth_Base(std::unique_ptr<OAuthFlow> flow, std::string storage_kind);
  // Waits for a user query thread still running after a sign-in.
  ~RemoteStorage_OAuth_Base() override;

  AuthorizationType get_authorization_type() const override { return AuthorizationType::OAuth; }
  bool is_base_storage() const override { return false; }
  bool is_special_storage() const override { return false; }
  bool check_sync_module(SyncModule) const override { return false; }
  void mark_ready() override { change_state(RemoteStorageState::Ready); }
  // For two-way and image upload, new_options filled from json (or the
  // read's error); an empty value for any other module.
  VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                     SyncModule module) override;
  // new_options with module's default data directory.
  std::shared_ptr<SyncerServerOptions> create_default_server_options(SyncModule module) override;
  // Takes the data directory of options of the backend's own kind; other
  // options, or none, change nothing.
  void set_server_options(SyncModule module, const std::shared_ptr<SyncerServerOptions>& options) override;
  // Starts the browser sign-in; the outcome comes through the state and the
  // listeners. GUI thread.
  void login() override;
  // LoggingIn, then Ready or NotLoggedIn by the user query from the stored
  // tokens; returns the query's error. Worker threads only.
  VNErrorPtr check_login() override;
  // delete_file of the same path: the services delete a folder like a file.
  VNErrorPtr delete_folder(const Path& path) override { return delete_file(path); }
  // rename_file of the same paths.
  VNErrorPtr rename_folder(const Path& old_path, const Path& new_path) override {
    return rename_file(old_path, new_path);
  }
  // Whether the last user query read a name that is not empty.
  bool has_user_info() const override;
  // The name the last user query read.
  std::string get_user_name() const override;
  // storage kind + ":" + account id + ":" + data directory once the last user query read an id.
  std::optional<std::string> get_storage_id() const override;
  // The data directory of the current options.
  std::string get_data_directory_name() const override { return data_directory(); }
  // Fetches the signed-in account's information; an error or none. Worker threads only.
  virtual VNErrorPtr query_user_info() = 0;

  // Forgets the tokens and sets NotLoggedIn. GUI thread.
  virtual void logout();
  // VNError_Cloud_NoClientRegistration when the program has no client
  // registration for the service (sign-in is then impossible); empty otherwise.
  VNErrorPtr get_client_setup_error() const;
  // The flow's linkingSucceeded: fetches the user on a thread of its own when a token is held.
  void onLinkingSucceeded();
  // The flow's linkingFailed: NotLoggedIn, then VNError_Cloud_CannotLogin with reason to the listeners.
  void on_linking_failed(int reason);

  // Whether a listed name can be a path part: not empty, ".", "..", no "/" or NUL.
  static bool is_acceptable_name(const std::string& name);

  // The flow (GUI thread).
  OAuthFlow* flow() const { return flow_.get(); }

 protected:
  // The process's one storage of a backend, kept in slot: made by make on
  // the GUI thread at the first call (also when two threads make it at
  // once), the same storage afterwards. Any thread.
  static std::shared_ptr<RemoteStorage_OAuth_Base> process_instance(
      std::shared_ptr<RemoteStorage_OAuth_Base>& slot, const std::function<std::shared_ptr<RemoteStorage_OAuth_Base>()>& make);

  // Posts to the GUI thread an abort of the pending request; the waiting
  // worker's request then ends with VNError_Cloud_TransferStopped. Any thread.
  void on_abort_requested() override;
  // New empty options of the backend's own kind.
  virtual std::shared_ptr<SyncerServerOptions_DataDirectory> new_options() const = 0;
  // The data directory of the options.
  std::string data_directory() const;
  // Path::join of the data directory and path.
  Path joined(const Path& path) const;
  // Records what a user query's reply says (the name and id are cleared
  // first, and keep nothing of an earlier reply but the last id read): a
  // request that failed or a reply without an id is VNError_Cloud_GetUserInfo,
  // with the failure as its cause. read reads a good reply's body.
  VNErrorPtr take_user_reply(const VNResult<Reply>& reply, UserInfo (*read)(const QByteArray& body));
  // Called, with no lock held, when what the storage learnt of its items may
  // name other ones: a user query read another account's id than the last
  // one read, or options with another data directory were set. Does nothing here.
  virtual void on_other_items() {}

  // Empty when an operation may run on this thread: not the GUI thread (a
  // wait there would never end), a client identity configured, and the
  // stored tokens read (waited for at most 10 s).
  VNErrorPtr check_operation_thread(const char* place) const;
  // A new listing result; its error is that of check_operation_thread.
  std::shared_ptr<RemoteFolderContent> start_listing(const char* place) const;
  // Runs one request on the GUI thread and waits for it. A failed request
  // comes back in the reply's error; the error return is for a request that
  // could not be made (another pending, no GUI thread to run it) or was
  // stopped by request_abort (VNError_Cloud_TransferStopped).
  VNResult<Reply> run_request(const QByteArray& verb, const QUrl& url, const QByteArray& body = QByteArray(),
                              const Headers& headers = Headers());
  // run_request, with a failed request as VNError_QtNetworkError unless its
  // code is one of accepted (which then count as success).
  VNResult<Reply> request(const QByteArray& verb, const QUrl& url, const QByteArray& body = QByteArray(),
                          const Headers& headers = Headers(), const std::vector<int>& accepted = {});
  // request with value as its JSON body and the header "Content-Type"
  // "application/json"; the error of json_body when value cannot be written.
  VNResult<Reply> request_json(const QByteArray& verb, const QUrl& url, const nlohmann::ordered_json& value,
                               const char* place, const std::vector<int>& accepted = {});
  // The service's request time-out in milliseconds.
  int timeout_ms() const;

  // value as compact JSON; VNError_NetworkError "a path is not UTF-8 text
  // (place)" when a text in it is not UTF-8.
  static VNResult<QByteArray> json_body(const nlohmann::ordered_json& value, const char* place);
  // VNError_QtNetworkError of a failed reply's code and text.
  static VNErrorPtr reply_error(const Reply& reply);
  // The values of the reply's header fields called name (any letter case), in reply order.
  static std::vector<QByteArray> header_values(const Reply& reply, const char* name);
  // The whole local file for an upload; VNError_Files_CannotReadFile with
  // the reason as its cause when it cannot be read.
  static VNResult<QByteArray> read_upload(const Path& local);
  // Writes a downloaded body to local in one safe replace; the old file
  // stays when it fails (VNError_Files_CannotWriteFile with Qt's reason).
  static VNErrorPtr save_download(const Path& local, const QByteArray& data);

 private:
  std::unique_ptr<OAuthFlow> flow_;
  std::unique_ptr<OAuthRequester> requester_;
  const std::string storage_kind_;
  std::mutex threads_mutex_;
  int running_threads_ = 0;  // user query threads started by onLinkingSucceeded
  // Guards the data directory and the user members; never held across a
  // request or while other code runs.
  mutable std::mutex mutex_;
  std::string data_directory_;
  std::string user_name_;
  std::string user_id_;
  bool has_user_id_ = false;
};

#pragma once
// The common part of the storages that sign in with OAuth 2.0 in the
// browser: the sign-in and its states, the login check from the stored
// tokens, the sign-out, and the request step that runs one authorised
// request on the GUI thread while the calling worker waits for it.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include "cloud/storage/RemoteStorage.h"

class OAuthFlow;
class OAuthRequester;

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

  // Takes the backend's configured flow (owned; its configuration names the
  // token store's group). GUI thread.
  explicit RemoteStorage_OAuth_Base(std::unique_ptr<OAuthFlow> flow);
  // Waits for a user query thread still running after a sign-in.
  ~RemoteStorage_OAuth_Base() override;

  AuthorizationType get_authorization_type() const override { return AuthorizationType::OAuth; }
  // Starts the browser sign-in; the outcome comes through the state and the
  // listeners. GUI thread.
  void login() override;
  // LoggingIn, then Ready or NotLoggedIn by the user query from the stored
  // tokens; returns the query's error. Worker threads only.
  VNErrorPtr check_login() override;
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
  // Posts to the GUI thread an abort of the pending request; the waiting
  // worker's request then ends with VNError_Cloud_TransferStopped. Any thread.
  void on_abort_requested() override;
  // Writes a downloaded body to local in one safe replace; the old file
  // stays when it fails (VNError_Files_CannotWriteFile with Qt's reason).
  static VNErrorPtr save_download(const Path& local, const QByteArray& data);
  // Empty when an operation may run on this thread: not the GUI thread (a
  // wait there would never end), a client identity configured, and the
  // stored tokens read (waited for at most 10 s).
  VNErrorPtr check_operation_thread(const char* place) const;
  // Runs one request on the GUI thread and waits for it. A failed request
  // comes back in the reply's error; the error return is for a request that
  // could not be made (another pending, no GUI thread to run it) or was
  // stopped by request_abort (VNError_Cloud_TransferStopped).
  VNResult<Reply> run_request(const QByteArray& verb, const QUrl& url, const QByteArray& body = QByteArray(),
                              const Headers& headers = Headers());
  // The service's request time-out in milliseconds.
  int timeout_ms() const;

 private:
  std::unique_ptr<OAuthFlow> flow_;
  std::unique_ptr<OAuthRequester> requester_;
  std::mutex threads_mutex_;
  std::condition_variable threads_cv_;
  int running_threads_ = 0;  // user query threads started by onLinkingSucceeded
};

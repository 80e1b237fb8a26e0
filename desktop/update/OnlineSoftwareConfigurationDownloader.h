#pragma once
// One check of the online version document: an HTTPS GET, the update
// information read from the reply, made current when it is sound, and the
// outcome reported exactly once. GUI thread only.
//
// The reply is read by the check itself, over its own TLS socket, as its
// bytes arrive: only a status 200 is an answer (a redirect is named, never
// followed), the headers and the body are bounded, and the whole check ends
// within its deadline however the server answers. Qt's network access would
// take in every header before anything can look at them, and its parse is
// quadratic in their number on the thread that asked.

#include <cstdint>
#include <functional>
#include <memory>

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class HttpReplyReader;
class QSslSocket;
class UpdateInfo_Qt;

class OnlineSoftwareConfigurationDownloader : public QObject {
 public:
  using Completion = std::function<void(std::shared_ptr<const VNError>)>;

  // A request that transfers nothing for this long (milliseconds) fails.
  static constexpr int kDefaultTransferTimeoutMs = 10000;
  // A check that has not ended after this long (milliseconds) fails.
  static constexpr int kDefaultDeadlineMs = 12000;
  // A version document is a few kilobytes: a reply past this many bytes is
  // cut off and fails, whatever it would have held.
  static constexpr int64_t kMaxReplyBytes = 256 * 1024;
  // A version service sends a few hundred bytes of headers: past this many
  // (status line to the empty line, a chunked body's chunk lines and trailer
  // too) the check stops.
  static constexpr int64_t kMaxHeaderBytes = 64 * 1024;

  explicit OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms = kDefaultTransferTimeoutMs,
                                                 int deadline_ms = kDefaultDeadlineMs);
  ~OnlineSoftwareConfigurationDownloader() override;

  // Starts a check of url (https only); completion runs later on this
  // thread, with an empty pointer on success, at most once, and within the
  // deadline. A check still running is dropped, its completion never called.
  void start_online_check(const QUrl& url, Completion completion);
  // Handles the body of a whole reply with status 200.
  void on_get_current_version_reply(const QByteArray& body);
  // The update information a reply body holds: a parse error for a body that
  // is no JSON (it ends at its first NUL byte), a retrieval error for a
  // document without sound information, too large past kMaxReplyBytes.
  static VNResult<std::shared_ptr<UpdateInfo_Qt>> read_reply_body(const QByteArray& body);
  // The error of a check that did not end within its deadline.
  static VNErrorPtr deadline_error();

 private:
  void connect_socket(const QUrl& url);
  // Feeds what the socket holds to the reader; true once that settled the check.
  bool read_available();
  void on_socket_error(QAbstractSocket::SocketError error);
  // Delivers once the reader has decided the reply.
  void settle();
  // Ends the request: no more signals from the socket, timers stopped.
  void stop();
  // Stops, then delivers; nothing of this object is used afterwards.
  void finish(const VNErrorPtr& error);
  void deliver(const VNErrorPtr& error);

  QSslSocket* socket_ = nullptr;  // the current request's, deleted later
  std::unique_ptr<HttpReplyReader> reader_;
  QTimer transfer_timer_;  // restarted by every transfer
  QTimer deadline_timer_;
  Completion completion_;
  int check_number_ = 0;  // counts the starts, so that a refusal finds its own check
  int transfer_timeout_ms_;
  int deadline_ms_;
};

#pragma once
// One check of the online version document: an HTTPS GET, the update
// information read from the reply, made current when it is sound, and the
// outcome reported exactly once. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class QNetworkReply;
class UpdateInfo_Qt;

class OnlineSoftwareConfigurationDownloader : public QObject {
 public:
  using Completion = std::function<void(std::shared_ptr<const VNError>)>;

  // A request that transfers nothing for this long (milliseconds) fails.
  static constexpr int kDefaultTransferTimeoutMs = 10000;
  // A version document is a few kilobytes: a reply past this many bytes is
  // cut off and fails, whatever it would have held.
  static constexpr int64_t kMaxReplyBytes = 256 * 1024;

  explicit OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms = kDefaultTransferTimeoutMs);

  // Starts a check of url; completion runs later on this thread, with an
  // empty pointer on success, at most once. A completion stored by an earlier
  // call is dropped without being called.
  void start_online_check(const QUrl& url, Completion completion);
  // Handles a reply that finished without a network error.
  void on_get_current_version_reply(QNetworkReply* reply);
  // The update information a reply body holds: a parse error for a body that
  // is no JSON (it ends at its first NUL byte), a retrieval error for a
  // document without sound information, too large past kMaxReplyBytes.
  static VNResult<std::shared_ptr<UpdateInfo_Qt>> read_reply_body(const QByteArray& body);

 private:
  void deliver(const VNErrorPtr& error);
  // Takes what reply has brought, up to one byte past the bound; false (and
  // the error delivered, the reply aborted) once the bound is passed.
  bool take_available(QNetworkReply* reply);

  QByteArray body_;  // the current reply's bytes so far
  Completion completion_;
  int transfer_timeout_ms_;
};

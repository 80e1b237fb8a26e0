#pragma once
// One check of the online version document: an HTTPS GET, the update
// information read from the reply, made current when it is sound, and the
// outcome reported exactly once. GUI thread only.

#include <functional>
#include <memory>

#include <QObject>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "base/core/VNError.h"

class QNetworkReply;

class OnlineSoftwareConfigurationDownloader : public QObject {
 public:
  using Completion = std::function<void(std::shared_ptr<const VNError>)>;

  // A request that transfers nothing for this long (milliseconds) fails.
  static constexpr int kDefaultTransferTimeoutMs = 10000;

  explicit OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms = kDefaultTransferTimeoutMs);

  // Starts a check of url; completion runs later on this thread, with an
  // empty pointer on success, at most once. A completion stored by an earlier
  // call is dropped without being called.
  void start_online_check(const QUrl& url, Completion completion);
  // Handles a reply that finished without a network error.
  void on_get_current_version_reply(QNetworkReply* reply);

 private:
  void deliver(const VNErrorPtr& error);

  nlohmann::json document_;  // the last document that parsed
  Completion completion_;
  int transfer_timeout_ms_;
};

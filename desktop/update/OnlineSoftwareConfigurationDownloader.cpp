#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "base/json/JsonParser.h"
#include "base/network/NetworkAccess.h"
#include "desktop/update/UpdateInfo_Qt.h"
#include "desktop/update/VNError_OnlineVersionCheck_ReplyTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_RetrievalError.h"

OnlineSoftwareConfigurationDownloader::OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms)
    : transfer_timeout_ms_(transfer_timeout_ms) {}

void OnlineSoftwareConfigurationDownloader::start_online_check(const QUrl& url, Completion completion) {
  completion_ = std::move(completion);
  body_.clear();
  QNetworkRequest request(url);
  request.setTransferTimeout(transfer_timeout_ms_);
  QNetworkReply* reply = network_access_manager->get(request);
  // The owner may delete this object once the outcome is delivered, while the
  // reply still signals: the reply's handlers find it gone then.
  QPointer<OnlineSoftwareConfigurationDownloader> self(this);
  // Read as it comes, so that no more than the bound is ever held.
  connect(reply, &QNetworkReply::readyRead, reply, [self, reply] {
    if (self) self->take_available(reply);
  }, Qt::DirectConnection);
  connect(reply, &QNetworkReply::finished, reply, [self, reply] {
    if (self) {
      if (reply->error() != QNetworkReply::NoError)
        self->deliver(network_error_from_reply(reply));
      else
        self->on_get_current_version_reply(reply);
    }
    reply->deleteLater();
  }, Qt::DirectConnection);
  connect(reply, &QNetworkReply::errorOccurred, this, [this, reply] { deliver(network_error_from_reply(reply)); });
  connect(reply, &QNetworkReply::sslErrors, reply, [self](const QList<QSslError>& errors) {
    if (self) self->deliver(ssl_error_from_list(errors));
  }, Qt::DirectConnection);
}

bool OnlineSoftwareConfigurationDownloader::take_available(QNetworkReply* reply) {
  const int64_t room = kMaxReplyBytes + 1 - body_.size();
  if (room > 0) body_.append(reply->read(room));
  if (body_.size() <= kMaxReplyBytes) return true;
  body_.clear();
  // Delivered before the abort, whose own error then finds the completion
  // spent; the completion may delete this object, so nothing of it is used after.
  deliver(std::make_shared<VNError_OnlineVersionCheck_ReplyTooLarge>(kMaxReplyBytes));
  reply->abort();
  return false;
}

void OnlineSoftwareConfigurationDownloader::on_get_current_version_reply(QNetworkReply* reply) {
  reply->deleteLater();
  if (!take_available(reply)) return;
  VNResult<std::shared_ptr<UpdateInfo_Qt>> info = read_reply_body(body_);
  body_.clear();
  if (!info.ok()) return deliver(info.get_error());
  set_current_update_info(info.value());
  deliver(nullptr);
}

VNResult<std::shared_ptr<UpdateInfo_Qt>> OnlineSoftwareConfigurationDownloader::read_reply_body(const QByteArray& reply) {
  if (reply.size() > kMaxReplyBytes)
    return VNErrorPtr(std::make_shared<VNError_OnlineVersionCheck_ReplyTooLarge>(kMaxReplyBytes));
  QByteArray body = reply;
  // The text ends at its first NUL byte.
  const int nul = body.indexOf('\0');
  if (nul >= 0) body.truncate(nul);
  const std::string text = QString::fromUtf8(body).toStdString();
  auto parsed = JsonParser::parse_json_text(text);
  if (!parsed.ok()) return parsed.get_error();
  // The parser keeps its own copy, so that its reports carry the document.
  JsonParser parser(text);
  auto info = std::make_shared<UpdateInfo_Qt>();
  info->readJson(parser);
  if (parser.get_error()) return VNErrorPtr(std::make_shared<VNError_OnlineVersionCheck_RetrievalError>());
  return info;
}

void OnlineSoftwareConfigurationDownloader::deliver(const VNErrorPtr& error) {
  // Spent before the call: the completion may delete this object.
  Completion completion = std::move(completion_);
  completion_ = [](std::shared_ptr<const VNError>) {};
  if (completion) completion(error);
}

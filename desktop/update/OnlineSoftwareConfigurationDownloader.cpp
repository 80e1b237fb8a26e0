#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "base/json/JsonParser.h"
#include "base/network/NetworkAccess.h"
#include "desktop/update/UpdateInfo_Qt.h"
#include "desktop/update/VNError_OnlineVersionCheck_RetrievalError.h"

OnlineSoftwareConfigurationDownloader::OnlineSoftwareConfigurationDownloader(int transfer_timeout_ms)
    : transfer_timeout_ms_(transfer_timeout_ms) {}

void OnlineSoftwareConfigurationDownloader::start_online_check(const QUrl& url, Completion completion) {
  completion_ = std::move(completion);
  QNetworkRequest request(url);
  request.setTransferTimeout(transfer_timeout_ms_);
  QNetworkReply* reply = network_access_manager->get(request);
  // The owner may delete this object once the outcome is delivered, while the
  // reply still signals: the reply's handlers find it gone then.
  QPointer<OnlineSoftwareConfigurationDownloader> self(this);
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

void OnlineSoftwareConfigurationDownloader::on_get_current_version_reply(QNetworkReply* reply) {
  QByteArray body = reply->readAll();
  reply->deleteLater();
  // The text ends at its first NUL byte.
  const int nul = body.indexOf('\0');
  if (nul >= 0) body.truncate(nul);
  const std::string text = QString::fromUtf8(body).toStdString();
  auto parsed = JsonParser::parse_json_text(text);
  if (!parsed.ok()) return deliver(parsed.get_error());
  document_ = std::move(parsed.value());
  // The parser keeps its own copy, so that its reports carry the document.
  JsonParser parser(text);
  auto info = std::make_shared<UpdateInfo_Qt>();
  info->readJson(parser);
  if (parser.get_error()) return deliver(std::make_shared<VNError_OnlineVersionCheck_RetrievalError>());
  set_current_update_info(info);
  deliver(nullptr);
}

void OnlineSoftwareConfigurationDownloader::deliver(const VNErrorPtr& error) {
  // Spent before the call: the completion may delete this object.
  Completion completion = std::move(completion_);
  completion_ = [](std::shared_ptr<const VNError>) {};
  if (completion) completion(error);
}

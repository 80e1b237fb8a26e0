#include "base/network/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>

#include "base/network/VNError_QtNetworkError.h"
#include "base/network/VNError_QtNetworkSslError.h"

QNetworkAccessManager* network_access_manager = nullptr;

void create_network_access_manager() {
  if (!network_access_manager) network_access_manager = new QNetworkAccessManager();
}

void destroy_network_access_manager() {
  delete network_access_manager;
  network_access_manager = nullptr;
}

VNErrorPtr network_error_from_reply(const QNetworkReply* reply) {
  if (!reply) return std::make_shared<VNError_QtNetworkError>(QNetworkReply::UnknownNetworkError, QString());
  return std::make_shared<VNError_QtNetworkError>(static_cast<int>(reply->error()), reply->errorString());
}

VNErrorPtr ssl_error_from_list(const QList<QSslError>& errors) {
  if (errors.isEmpty()) return std::make_shared<VNError_QtNetworkSslError>("empty list");
  return std::make_shared<VNError_QtNetworkSslError>(errors.first().errorString().toStdString());
}

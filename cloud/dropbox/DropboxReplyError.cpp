#include "cloud/dropbox/DropboxReplyError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "base/network/VNError_QtNetworkError.h"
#include "cloud/dropbox/VNError_Cloud_RemoteFileDoesNotExist.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"

DropboxReplyError DropboxReplyError::read(int code, const QString& text, const QByteArray& body, bool is_folder,
                                          const std::string& path) {
  DropboxReplyError e;
  e.code = code;
  e.text = text;
  e.is_folder = is_folder;
  e.path = path;
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return e;
  const QJsonValue error = doc.object().value(QLatin1String("error"));
  if (!error.isObject()) return e;
  const QJsonValue where = error.toObject().value(QLatin1String("path"));
  if (!where.isObject()) return e;
  const QJsonValue tag = where.toObject().value(QLatin1String(".tag"));
  e.not_found = tag.isString() && tag.toString() == QLatin1String("not_found");
  return e;
}

VNErrorPtr DropboxReplyError::to_error() const {
  if (not_found && is_folder) return std::make_shared<VNError_Cloud_RemoteFolderDoesNotExist>(path);
  if (not_found) return std::make_shared<VNError_Cloud_RemoteFileDoesNotExist>(path);
  return std::make_shared<VNError_QtNetworkError>(code, text);
}

#pragma once
// What one failed Dropbox request says: Qt's error code and text, and
// whether the reply body names the path as not found
// ({"error": {"path": {".tag": "not_found"}}}); to_error turns it into the
// operation's error.
#include <string>

#include <QByteArray>
#include <QString>

#include "base/core/VNError.h"

class DropboxReplyError {
 public:
  // Fills the information from a failed reply; a body that is not JSON, or
  // whose members are not objects of that shape, leaves not_found false.
  static DropboxReplyError read(int code, const QString& text, const QByteArray& body, bool is_folder,
                                const std::string& path);
  // VNError_Cloud_RemoteFolderDoesNotExist or VNError_Cloud_RemoteFileDoesNotExist
  // with the path when not found, otherwise VNError_QtNetworkError.
  VNErrorPtr to_error() const;

  int code = 0;          // QNetworkReply::NetworkError of the request
  QString text;          // the request's error text
  bool not_found = false;
  bool is_folder = false;  // the operation addressed a folder (the listing)
  std::string path;        // the operation's path as its caller gave it
};

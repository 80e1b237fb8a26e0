#include "cloud/dropbox/DropboxReplyError.h"

#include "base/network/VNError_QtNetworkError.h"
#include "cloud/dropbox/VNError_Cloud_RemoteFileDoesNotExist.h"
#include "cloud/oauth/ReplyJson.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"

DropboxReplyError DropboxReplyError::read(int code, const QString& text, const QByteArray& body, bool is_folder,
                                          const std::string& path) {
  DropboxReplyError e;
  e.code = code;
  e.text = text;
  e.is_folder = is_folder;
  e.path = path;
  const nlohmann::json doc = ReplyJson::parse(body);
  const nlohmann::json& where = ReplyJson::member(ReplyJson::member(doc, "error"), "path");
  e.not_found = ReplyJson::text(where, ".tag") == "not_found";
  return e;
}

VNErrorPtr DropboxReplyError::to_error() const {
  if (not_found && is_folder) return std::make_shared<VNError_Cloud_RemoteFolderDoesNotExist>(path);
  if (not_found) return std::make_shared<VNError_Cloud_RemoteFileDoesNotExist>(path);
  return std::make_shared<VNError_QtNetworkError>(code, text);
}

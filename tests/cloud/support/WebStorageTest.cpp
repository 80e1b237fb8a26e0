/*
 * Turns storage errors and path lists into plain strings that tests can compare directly. An error
 * is named by its dynamic type, with its argument or code added where that tells cases apart. For
 * a failed upload or user query, the first cause is looked at too.
 */
#include "cloud/support/WebStorageTest.h"

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/network/VNError_QtNetworkError.h"
#include "cloud/dropbox/VNError_Cloud_RemoteFileDoesNotExist.h"
#include "cloud/googledrive/VNError_Cloud_ServerError.h"
#include "cloud/onedrive/VNError_Cloud_IsNotAFolder.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/storage/VNError_NetworkError.h"

// The first cast that succeeds decides the name, so a class derived from another one in this chain
// has to be tried before its base.
std::string web_storage_outcome(const VNErrorPtr& e) {
  if (!e) return "ok";
  if (auto* q = dynamic_cast<const VNError_QtNetworkError*>(e.get())) return "qt " + std::to_string(q->get_code());
  if (auto* n = dynamic_cast<const VNError_NetworkError*>(e.get())) return "net " + n->get_argument();
  if (dynamic_cast<const VNError_Files_CannotWriteFile*>(e.get())) return "write";
  if (dynamic_cast<const VNError_Files_CannotReadFile*>(e.get())) return "read";
  if (auto* f = dynamic_cast<const VNError_Cloud_IsNotAFolder*>(e.get())) return "not-folder " + f->get_argument();
  if (auto* m = dynamic_cast<const VNError_Cloud_RemoteFolderDoesNotExist*>(e.get())) return "missing " + m->get_argument();
  if (auto* f = dynamic_cast<const VNError_Cloud_RemoteFileDoesNotExist*>(e.get()))
    return "missing file " + f->get_argument();
  if (auto* u = dynamic_cast<const VNError_Cloud_CannotUploadFile*>(e.get())) {
    // Only a server error as first cause adds detail: argument "a.jpg" with server text "full"
    // gives "upload a.jpg / full". Another kind of cause is left out.
    auto* cause = u->causes.empty() ? nullptr : dynamic_cast<const VNError_Cloud_ServerError*>(u->causes[0].get());
    return "upload " + u->get_argument() + (cause ? " / " + cause->get_argument() : "");
  }
  // The cause is named by this same function, so a Qt network error with code 3 below it reads
  // "user / qt 3".
  if (dynamic_cast<const VNError_Cloud_GetUserInfo*>(e.get()))
    return e->causes.empty() ? "user" : "user / " + web_storage_outcome(e->causes[0]);
  if (dynamic_cast<const VNError_InternalError*>(e.get())) return "internal";
  return "other";
}

std::vector<std::string> web_storage_texts(const std::vector<Path>& paths) {
  std::vector<std::string> out;
  for (const Path& p : paths) out.push_back(p.to_string());
  return out;
}

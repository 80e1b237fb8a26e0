#include "cloud/support/TestOAuthStorage.h"

#include "base/network/VNError_QtNetworkError.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/oauth/ReplyJson.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"

TestOAuthStorage::TestOAuthStorage(const OAuthServiceConfig& config)
    : RemoteStorage_OAuth_Base(std::make_unique<OAuthFlow>(config), "test"),
      me_(QString::fromStdString(config.api_roots.front() + "me")) {}

std::shared_ptr<SyncerServerOptions_DataDirectory> TestOAuthStorage::new_options() const {
  return std::make_shared<SyncerServerOptions_GoogleDrive>();
}

VNErrorPtr TestOAuthStorage::query_user_info() {
  if (VNErrorPtr refused = check_operation_thread("TestOAuthStorage::query_user_info")) return refused;
  VNResult<Reply> reply = run_request("GET", me_);
  auto error = std::make_shared<VNError_Cloud_GetUserInfo>();
  if (reply.get_error()) {
    error->set_cause(reply.get_error());
    return error;
  }
  if (reply.value().error != 0) {
    error->set_cause(std::make_shared<VNError_QtNetworkError>(reply.value().error, reply.value().error_text));
    return error;
  }
  if (ReplyJson::member(ReplyJson::parse(reply.value().body), "id").is_null()) return error;
  return nullptr;
}

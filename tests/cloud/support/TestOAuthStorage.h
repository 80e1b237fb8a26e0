#pragma once
// A second OAuth storage on the same fakes: its user query asks the Graph
// fake's "me" and needs an "id"; it does no file work.
#include "cloud/oauth/RemoteStorage_OAuth_Base.h"
#include "cloud/oauth/OAuthServiceConfig.h"

class TestOAuthStorage : public RemoteStorage_OAuth_Base {
 public:
  // GUI thread.
  explicit TestOAuthStorage(const OAuthServiceConfig& config);

  CloudServerType get_type() const override { return CloudServerType::GoogleDrive; }
  std::string get_name() const override { return "Test OAuth"; }
  VNErrorPtr create_folder(const Path&) override { return nullptr; }
  VNErrorPtr delete_file(const Path&) override { return nullptr; }
  VNErrorPtr rename_file(const Path&, const Path&) override { return nullptr; }
  VNResult<bool> exists_with_error(const Path&) override { return false; }
  VNErrorPtr query_user_info() override;

  // One GET of url through the storage's request step (for the requester's tests).
  VNResult<Reply> get(const QUrl& url) { return run_request("GET", url); }

 protected:
  std::shared_ptr<SyncerServerOptions_DataDirectory> new_options() const override;

 private:
  QUrl me_;
};

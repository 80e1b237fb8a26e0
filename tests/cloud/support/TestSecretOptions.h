#pragma once
// Server options with a secret, standing in for those of a password backend:
// a server address, a user name, a data directory and a password that only
// the credential store sees.
#include <string>

#include "cloud/storage/SyncerServerOptions.h"

class TestSecretOptions : public SyncerServerOptions {
 public:
  // The credential store's service name for these secrets.
  static constexpr const char* kService = "Vindral (test)";

  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // {"server-url", "username", "data-directory"}; never the password.
  nlohmann::json to_json() const override;
  VNResult<void> from_json(const nlohmann::json& json) override;
  // "WebDAV URL '…'".
  std::string get_description() const override;
  // Saves the password under secret_key(), removing that of previous when its key differs.
  VNResult<void> store_secrets(const SyncerServerOptions* previous) override;
  // Reads the password from the store; an error when no store is installed.
  VNResult<void> load_secrets() override;
  VNResult<void> remove_secrets() override;

  // The credential store key: user name, server address and directory.
  std::string secret_key() const;

  std::string server_url;
  std::string username;
  std::string data_directory;
  std::string password;
};

#pragma once
// Where a WebDAV sync task keeps its data: the server address, the account
// and the data directory. The password lives only in memory and in the
// desktop's credential store (service "Vindral (WebDAV)", key from
// get_credential_key); it never goes into the JSON, the description or a log.
#include <string>

#include "cloud/storage/SyncerServerOptions.h"

class SyncerServerOptions_WebDAV : public SyncerServerOptions {
 public:
  // The credential store's service name.
  static const char* const kCredentialService;

  // VNError_WebDAV_CredentialsInAddress when the address holds a user name
  // or password; nothing else is required.
  VNErrorPtr validate() const override;
  // A copy, the password included.
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // {"server-url", "username", "data-directory"}; never the password.
  nlohmann::json to_json() const override;
  // The three members (empty when missing; the directory without trailing
  // "/"); a "password" member is taken when present. A value of the wrong
  // type is an error and changes nothing.
  VNResult<void> from_json(const nlohmann::json& json) override;
  // "WebDAV URL 'user@url / last part of the directory'"; "user@" only with
  // a user name, " / ..." only with a directory.
  std::string get_description() const override;
  // Saves the password under this key, removing previous's entry when its key
  // differs; nothing is written when key and password are unchanged. Without
  // a store a non-empty password is VNError_QKeychain code 5.
  VNResult<void> store_secrets(const SyncerServerOptions* previous) override;
  // Reads the password; after a failure it stays as it was. Succeeds without a store.
  VNResult<void> load_secrets() override;
  // Removes the entry; succeeds without a store.
  VNResult<void> remove_secrets() override;

  // username "@" server_url ["/"] data_directory: the store's key.
  std::string get_credential_key() const;
  // Whether requests would carry the password unencrypted: any address that
  // is not https, loopback hosts included.
  bool sends_password_in_clear() const;

  std::string server_url;      // scheme, server, port and root path, as typed
  std::string username;        // the account
  std::string password;        // the account's password, never stored here
  std::string data_directory;  // below the root, "/"-separated, no trailing "/"
};

// Whether the address has a user name or password before its host.
bool server_url_has_credentials(const std::string& url);

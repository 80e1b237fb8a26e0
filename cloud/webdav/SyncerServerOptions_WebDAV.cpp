/*
 * Turns the settings of a WebDAV task into JSON, a display text and a credential store entry. The
 * JSON and the password travel apart: from_json fills the address, name and directory, and
 * load_secrets then looks the password up under a key built from those three, so it has to run
 * after them. store_secrets takes the previous settings to find out whether that key has moved.
 * The address checks share split_address, which cuts the text by hand and does not judge whether
 * the URL is valid.
 */
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"


#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/json/JsonErrors.h"
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"
#include "library/prefs/SecurePreferences.h"
#include "library/prefs/VNError_QKeychain.h"

const char* const SyncerServerOptions_WebDAV::kCredentialService = "Vindral (WebDAV)";

// The credential store's "no backend available".
static constexpr int kNoBackendAvailable = 5;

// The scheme (lower case, empty when none) and the authority of url.
static void split_address(const std::string& url, std::string* scheme, std::string* authority) {
  size_t start = 0;
  const size_t marker = url.find("://");
  scheme->clear();
  if (marker != std::string::npos) {
    for (size_t i = 0; i < marker; ++i) *scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    start = marker + 3;
  }
  const size_t end = url.find_first_of("/?#", start);
  *authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool server_url_has_credentials(const std::string& url) {
  std::string scheme, authority;
  split_address(url, &scheme, &authority);
  return authority.find('@') != std::string::npos;
}

VNErrorPtr SyncerServerOptions_WebDAV::validate() const {
  if (server_url_has_credentials(server_url)) return std::make_shared<VNError_WebDAV_CredentialsInAddress>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_WebDAV::clone() const {
  return std::make_shared<SyncerServerOptions_WebDAV>(*this);
}

nlohmann::json SyncerServerOptions_WebDAV::to_json() const {
  return nlohmann::json{{"server-url", server_url}, {"username", username}, {"data-directory", data_directory}};
}

VNResult<void> SyncerServerOptions_WebDAV::from_json(const nlohmann::json& json) {
  try {
    // Everything is read into locals first, because any of these lines may throw; the members
    // change only once nothing can fail any more. A null counts as a wrong type, not as missing.
    std::string url = json.value("server-url", std::string());
    std::string user = json.value("username", std::string());
    // JSON from to_json has no password, so reading it back keeps the one already in memory.
    std::string secret = json.contains("password") ? json.at("password").get<std::string>() : password;
    std::string directory = Path(json.value("data-directory", std::string())).to_string();
    server_url = std::move(url);
    username = std::move(user);
    password = std::move(secret);
    data_directory = std::move(directory);
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

std::string SyncerServerOptions_WebDAV::get_description() const {
  // Each separator comes only with its field: an empty field shows as nothing,
  // never as a stray "@" or " / ".
  std::string text = username.empty() ? std::string() : username + "@";
  text += server_url;
  const std::string folder = Path(data_directory).get_last_part();
  if (!folder.empty()) text += " / " + folder;
  return VNError::translate_with_args("sync:task:backend-options:descr:webdav", text);
}

std::string SyncerServerOptions_WebDAV::get_credential_key() const {
  const bool ends_in_slash = !server_url.empty() && server_url.back() == '/';
  return username + "@" + server_url + (ends_in_slash ? "" : "/") + data_directory;
}

bool SyncerServerOptions_WebDAV::sends_password_in_clear() const {
  // A loopback address counts too: a proxy or tunnel there may pass the
  // requests on, and the address a user types is the one told about.
  std::string scheme, authority;
  split_address(server_url, &scheme, &authority);
  return scheme != "https";
}

VNResult<void> SyncerServerOptions_WebDAV::store_secrets(const SyncerServerOptions* previous) {
  SecurePreferences* store = get_secure_preferences();
  if (!store) {
    // Nothing would keep the password: say so rather than drop it.
    if (password.empty()) return {};
    return VNErrorPtr(std::make_shared<VNError_QKeychain>(kNoBackendAvailable, "no credential store",
                                                          get_credential_key()));
  }
  // A null previous, or options of another kind, give null here, and the password is simply saved.
  if (const auto* old = dynamic_cast<const SyncerServerOptions_WebDAV*>(previous)) {
    if (old->get_credential_key() == get_credential_key()) {
      if (old->password == password) return {};
    } else {
      // previous is const and remove_secrets is not, hence the copy. The result is dropped so that
      // a failed removal does not stop the new password from being saved.
      SyncerServerOptions_WebDAV stale(*old);
      (void)stale.remove_secrets();
    }
  }
  return store->save_text_synchronous(kCredentialService, get_credential_key(), password);
}

VNResult<void> SyncerServerOptions_WebDAV::load_secrets() {
  SecurePreferences* store = get_secure_preferences();
  if (!store) return {};
  VNResult<std::string> read = store->read_text_synchronous(kCredentialService, get_credential_key());
  // Returning before the assignment is what keeps the old password after a failed read.
  if (read.get_error()) return read.get_error();
  password = read.value();
  return {};
}

VNResult<void> SyncerServerOptions_WebDAV::remove_secrets() {
  SecurePreferences* store = get_secure_preferences();
  if (!store) return {};
  return store->remove_synchronous(kCredentialService, get_credential_key());
}

#include "cloud/support/TestSecretOptions.h"

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/json/JsonErrors.h"
#include "library/prefs/SecurePreferences.h"

VNErrorPtr TestSecretOptions::validate() const {
  if (server_url.empty()) return std::make_shared<VNError_InternalError>("no server address");
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> TestSecretOptions::clone() const {
  return std::make_shared<TestSecretOptions>(*this);
}

nlohmann::json TestSecretOptions::to_json() const {
  return nlohmann::json{{"server-url", server_url}, {"username", username}, {"data-directory", data_directory}};
}

VNResult<void> TestSecretOptions::from_json(const nlohmann::json& json) {
  try {
    server_url = json.value("server-url", std::string());
    username = json.value("username", std::string());
    data_directory = json.value("data-directory", std::string());
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

std::string TestSecretOptions::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:webdav", server_url);
}

std::string TestSecretOptions::secret_key() const { return username + "@" + server_url + "/" + data_directory; }

static VNResult<void> without_test_store() {
  return VNErrorPtr(std::make_shared<VNError_InternalError>("no credential store"));
}

VNResult<void> TestSecretOptions::store_secrets(const SyncerServerOptions* previous) {
  SecurePreferences* store = get_secure_preferences();
  if (!store) return without_test_store();
  if (const auto* old = dynamic_cast<const TestSecretOptions*>(previous)) {
    if (old->secret_key() != secret_key()) (void)store->remove_synchronous(kService, old->secret_key());
  }
  return store->save_text_synchronous(kService, secret_key(), password);
}

VNResult<void> TestSecretOptions::load_secrets() {
  SecurePreferences* store = get_secure_preferences();
  if (!store) return without_test_store();
  VNResult<std::string> read = store->read_text_synchronous(kService, secret_key());
  if (read.get_error()) return read.get_error();
  password = *read;
  return {};
}

VNResult<void> TestSecretOptions::remove_secrets() {
  SecurePreferences* store = get_secure_preferences();
  if (!store) return without_test_store();
  return store->remove_synchronous(kService, secret_key());
}

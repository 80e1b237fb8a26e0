#include "cloud/oauth/OAuthTokenStore.h"

#include <string>

#include "base/logging/Logging.h"
#include "library/prefs/SecurePreferences.h"

OAuthTokenStore::OAuthTokenStore(std::string group, std::string client_id)
    : group_(std::move(group)), client_id_(std::move(client_id)) {}

void OAuthTokenStore::start_load() {
  SecurePreferences* store = get_secure_preferences();
  if (!store) {
    finish_load(OAuthTokens());
    return;
  }
  // A missing entry and a failing store both mean: not signed in.
  std::weak_ptr<OAuthTokenStore> weak = weak_from_this();
  store->read_text(
      kService, key(),
      [weak](const std::string& text) {
        if (auto self = weak.lock()) self->finish_load(from_text(text));
      },
      [weak](const VNErrorPtr&) {
        if (auto self = weak.lock()) self->finish_load(OAuthTokens());
      });
}

void OAuthTokenStore::finish_load(const OAuthTokens& tokens) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) return;  // a sign-in that finished first wins over a late read
    tokens_ = tokens;
    loaded_ = true;
  }
  loaded_cv_.notify_all();
}

bool OAuthTokenStore::wait_loaded(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return loaded_cv_.wait_for(lock, timeout, [this] { return loaded_; });
}

OAuthTokens OAuthTokenStore::get() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tokens_;
}

void OAuthTokenStore::set(const OAuthTokens& tokens) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tokens_ = tokens;
    loaded_ = true;
  }
  loaded_cv_.notify_all();
  if (SecurePreferences* store = get_secure_preferences()) {
    // The store's message names no secret, so it may be shown.
    store->save_text(kService, key(), to_text(tokens), nullptr, [](const VNErrorPtr& error) {
      log_error("OAuthTokenStore", Logging::Sync,
                std::string("storing the sign-in failed: ") + (error ? error->get_message() : std::string()));
    });
  }
}

void OAuthTokenStore::clear() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tokens_ = OAuthTokens();
    loaded_ = true;
  }
  loaded_cv_.notify_all();
  if (SecurePreferences* store = get_secure_preferences()) store->remove(kService, key(), nullptr, nullptr);
}

std::string OAuthTokenStore::to_text(const OAuthTokens& tokens) {
  nlohmann::json j{{"access-token", tokens.access_token},
                   {"refresh-token", tokens.refresh_token},
                   {"expires", tokens.expires},
                   {"extra-tokens", tokens.extra}};
  return j.dump();
}

OAuthTokens OAuthTokenStore::from_text(const std::string& text) {
  OAuthTokens tokens;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return tokens;
  try {
    tokens.access_token = j.value("access-token", std::string());
    tokens.refresh_token = j.value("refresh-token", std::string());
    tokens.expires = j.value("expires", int64_t(0));
    if (j.contains("extra-tokens") && j["extra-tokens"].is_object()) tokens.extra = j["extra-tokens"];
  } catch (const nlohmann::json::exception&) {
    return OAuthTokens();
  }
  return tokens;
}

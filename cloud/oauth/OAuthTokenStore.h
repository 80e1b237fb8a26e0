#pragma once
// One service's tokens, kept in the desktop's credential store (service
// "Vindral (OAuth)", key group + "." + client identity) as one JSON text and
// never in a settings file. The entry is read once, asynchronously, when the
// store is made; workers wait for that read before they use the tokens.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

struct OAuthTokens {
  std::string access_token;
  std::string refresh_token;
  // Expiry as seconds since the epoch; 0 when the service named none.
  int64_t expires = 0;
  // The other members of the token answer.
  nlohmann::json extra = nlohmann::json::object();
};

// Held by shared pointer: a late answer of the credential store finds a
// store that is gone and is dropped.
class OAuthTokenStore : public std::enable_shared_from_this<OAuthTokenStore> {
 public:
  // The credential store's service name of every entry.
  static constexpr const char* kService = "Vindral (OAuth)";

  OAuthTokenStore(std::string group, std::string client_id);

  // The entry's key in the credential store.
  std::string key() const { return group_ + "." + client_id_; }
  // Starts reading the entry; GUI thread. Without a credential store the
  // store counts as read and empty.
  void start_load();
  // Waits until the read has ended, at most timeout; false when it did not.
  // A store that never answers counts as holding no sign-in.
  bool wait_loaded(std::chrono::milliseconds timeout);
  // A copy of the tokens (empty ones before the read has ended).
  OAuthTokens get() const;
  // Replaces the tokens and writes the entry back.
  void set(const OAuthTokens& tokens);
  // Forgets the tokens and removes the entry.
  void clear();

  // The entry's text for tokens, and tokens read back from such a text (empty ones for a bad text).
  static std::string to_text(const OAuthTokens& tokens);
  static OAuthTokens from_text(const std::string& text);

 private:
  void finish_load(const OAuthTokens& tokens);

  const std::string group_;
  const std::string client_id_;
  mutable std::mutex mutex_;  // guards tokens_ and loaded_
  std::condition_variable loaded_cv_;
  OAuthTokens tokens_;
  bool loaded_ = false;
};

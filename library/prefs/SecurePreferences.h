#pragma once
// Secrets (server passwords) in the desktop's credential store, one text per
// service name and key, never in a settings or configuration file. Each
// operation has an asynchronous form that reports through callbacks and a
// synchronous form that waits for it in a local event loop. Texts are UTF-8.

#include <functional>
#include <string>

#include "base/core/VNResult.h"

class SecurePreferences {
 public:
  // Called when a save or remove succeeded.
  using DoneCallback = std::function<void()>;
  // Called with the secret when a read succeeded.
  using TextCallback = std::function<void(const std::string& text)>;
  // Called with the store's failure (a VNError_QKeychain).
  using ErrorCallback = std::function<void(const VNErrorPtr& error)>;

  virtual ~SecurePreferences();

  // Starts storing text under service and key and returns; exactly one of
  // the callbacks runs when the store answers (an empty one is skipped).
  virtual void save_text(const std::string& service, const std::string& key, const std::string& text,
                         DoneCallback on_done, ErrorCallback on_error) = 0;
  // save_text, waited for; the caller's thread handles its events meanwhile,
  // so the caller may be entered again before this returns.
  virtual VNResult<void> save_text_synchronous(const std::string& service, const std::string& key,
                                               const std::string& text);
  // Starts reading the text under service and key and returns.
  virtual void read_text(const std::string& service, const std::string& key, TextCallback on_text,
                         ErrorCallback on_error) = 0;
  // read_text, waited for; the secret on success.
  virtual VNResult<std::string> read_text_synchronous(const std::string& service, const std::string& key);
  // Starts removing the entry under service and key and returns.
  virtual void remove(const std::string& service, const std::string& key, DoneCallback on_done,
                      ErrorCallback on_error) = 0;
  // remove, waited for.
  virtual VNResult<void> remove_synchronous(const std::string& service, const std::string& key);
};

// Installs the process's store (not owned; null removes it). At start-up,
// before other threads use it.
void set_secure_preferences(SecurePreferences* store);
// The installed store, or null.
SecurePreferences* get_secure_preferences();
// Whether a store is installed; without one, callers skip their secrets.
bool has_secure_preferences();

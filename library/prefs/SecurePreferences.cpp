/*
 * Builds the waiting forms of save, read and remove on the callback forms, and holds the
 * process-wide store pointer. Each waiting form gives one shared state to both callbacks, starts
 * the operation, waits, and returns what the callback left in the state.
 */
#include "library/prefs/SecurePreferences.h"

#include <atomic>
#include <memory>

#include "library/prefs/SecurePreferencesWait.h"

namespace {
// The pointer is atomic but does not keep the store alive; whoever installs a store must remove it
// before destroying it.
std::atomic<SecurePreferences*> g_store{nullptr};

// The callback holds its own reference, so the state lasts as long as the store keeps the
// callback.
SecurePreferences::ErrorCallback on_error_of(const std::shared_ptr<SecurePreferencesWait>& state) {
  return [state](const VNErrorPtr& error) { state->finish(error); };
}
}  // namespace

SecurePreferences::~SecurePreferences() = default;

VNResult<void> SecurePreferences::save_text_synchronous(const std::string& service, const std::string& key,
                                                        const std::string& text) {
  auto state = std::make_shared<SecurePreferencesWait>();
  save_text(service, key, text, [state] { state->finish(nullptr); }, on_error_of(state));
  state->wait();
  return state->get_error();
}

VNResult<std::string> SecurePreferences::read_text_synchronous(const std::string& service,
                                                               const std::string& key) {
  auto state = std::make_shared<SecurePreferencesWait>();
  read_text(service, key, [state](const std::string& text) { state->finish(nullptr, text); }, on_error_of(state));
  state->wait();
  // The error decides, not the text: an empty secret that was read successfully is returned as a
  // success.
  if (VNErrorPtr error = state->get_error()) return error;
  return state->get_text();
}

VNResult<void> SecurePreferences::remove_synchronous(const std::string& service, const std::string& key) {
  auto state = std::make_shared<SecurePreferencesWait>();
  remove(service, key, [state] { state->finish(nullptr); }, on_error_of(state));
  state->wait();
  return state->get_error();
}

void set_secure_preferences(SecurePreferences* store) { g_store.store(store); }

SecurePreferences* get_secure_preferences() { return g_store.load(); }

bool has_secure_preferences() { return g_store.load() != nullptr; }

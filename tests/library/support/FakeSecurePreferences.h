#pragma once
// A credential store in memory whose operations finish as the test says:
// with any error code, at once (inside the call) or later on the event loop.
// Without a scripted outcome an operation succeeds at once.

#include <deque>
#include <map>
#include <string>
#include <utility>

#include "library/prefs/SecurePreferences.h"

class FakeSecurePreferences : public SecurePreferences {
 public:
  // How the next operation finishes.
  struct Outcome {
    int error_code = 0;              // 0 success, else the store's code
    std::string error_text;          // the store's text for a failure
    int delay_ms = -1;               // -1 at once, else after that many milliseconds
  };

  // Appends the outcome of a later operation.
  void script(const Outcome& outcome) { outcomes_.push_back(outcome); }

  void save_text(const std::string& service, const std::string& key, const std::string& text, DoneCallback on_done,
                 ErrorCallback on_error) override;
  void read_text(const std::string& service, const std::string& key, TextCallback on_text,
                 ErrorCallback on_error) override;
  void remove(const std::string& service, const std::string& key, DoneCallback on_done,
              ErrorCallback on_error) override;

  // The entries stored, by service and key.
  std::map<std::pair<std::string, std::string>, std::string> entries;
  // The asynchronous operations started so far.
  int started = 0;

 private:
  Outcome next();
  std::deque<Outcome> outcomes_;
};

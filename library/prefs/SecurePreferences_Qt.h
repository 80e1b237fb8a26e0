#pragma once
// The credential store through qtkeychain's password jobs (the Secret
// Service through libsecret on Linux). Holds nothing between calls: every
// operation makes a job that deletes itself when it has finished. There is
// no plain-text fallback: without a store the caller gets the error.

#include "library/prefs/SecurePreferences.h"

class SecurePreferences_Qt : public SecurePreferences {
 public:
  void save_text(const std::string& service, const std::string& key, const std::string& text, DoneCallback on_done,
                 ErrorCallback on_error) override;
  void read_text(const std::string& service, const std::string& key, TextCallback on_text,
                 ErrorCallback on_error) override;
  void remove(const std::string& service, const std::string& key, DoneCallback on_done,
              ErrorCallback on_error) override;

  // The error a job's failure becomes: its code and text, except that a
  // store that cannot be reached for want of a session bus (qtkeychain's
  // OtherError with D-Bus's text) counts as no store available (5).
  static VNErrorPtr make_error(int code, const std::string& text, const std::string& key);
};

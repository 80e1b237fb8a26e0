#pragma once
// A failure reported by the desktop's credential store. It holds the store's
// code and text and the entry's key, never the secret.

#include <string>

#include "base/core/VNError.h"

class VNError_QKeychain : public VNError {
 public:
  // error_code: the store's code (qtkeychain's QKeychain::Error, 1 to 7);
  // 0 and codes outside that range are no store failure and are reported to
  // the crash log once, here.
  VNError_QKeychain(int error_code, const std::string& error_text, const std::string& entry_key);
  // The translated text for the code (the key or the store's text filled in);
  // "no error" and "invalid error" for codes the store cannot report.
  std::string get_message() const override;
  // The store's code.
  int get_error_code() const { return error_code_; }
  // Whether no credential store answers on this desktop (codes 5 and 6).
  bool is_store_unavailable() const { return error_code_ == 5 || error_code_ == 6; }
  // The store's own text, UTF-8.
  const std::string& get_error_text() const { return error_text_; }
  // The key of the entry concerned, UTF-8.
  const std::string& get_entry_key() const { return entry_key_; }

 private:
  int error_code_;
  std::string error_text_;
  std::string entry_key_;
};

#pragma once
// A sign-in failed, for the reason given by a code.
#include <cstdint>
#include <string>

#include "base/core/VNError.h"

class VNError_Cloud_CannotLogin : public VNError {
 public:
  enum Reason : int32_t {
    unknown = 0,
    unauthorized = 1,
    incorrect_password = 2,
    interactive_login_required = 3,
    cancelled_by_user = 4,
    network_error = 5,
    server_timeout = 6,
    cannot_access_base_folder = 7,
  };
  explicit VNError_Cloud_CannotLogin(int32_t reason) : reason_(reason) {}
  // The reason's translated text; a fixed untranslated text for a code outside the list.
  std::string get_message() const override;
  // The reason code.
  int32_t get_reason() const { return reason_; }

 private:
  int32_t reason_;
};

#include "cloud/storage/VNError_Cloud_CannotLogin.h"

std::string VNError_Cloud_CannotLogin::get_message() const {
  static const char* const ids[] = {
      "error:Cloud_CannotLogin:unknown",
      "error:Cloud_CannotLogin:unauthorized",
      "error:Cloud_CannotLogin:incorrect_password",
      "error:Cloud_CannotLogin:interactive_login_required",
      "error:Cloud_CannotLogin:cancelled_by_user",
      "error:Cloud_CannotLogin:network_error",
      "error:Cloud_CannotLogin:server_timeout",
      "error:Cloud_CannotLogin:cannot_access_base_folder",
  };
  if (reason_ < 0 || reason_ >= static_cast<int32_t>(sizeof(ids) / sizeof(ids[0])))
    return "internal error 2746375654125";
  return translate_text(ids[reason_]);
}

#include "library/prefs/VNError_QKeychain.h"

#include "base/core/CrashLog.h"

namespace {
constexpr int kNoError = 0;
constexpr int kLastError = 7;  // QKeychain::OtherError
}  // namespace

VNError_QKeychain::VNError_QKeychain(int error_code, const std::string& error_text, const std::string& entry_key)
    : error_code_(error_code), error_text_(error_text), entry_key_(entry_key) {
  if (error_code_ == kNoError) {
    crash_log_message("warn VNError_QKeychain", "error is NoError");
  } else if (error_code_ < kNoError || error_code_ > kLastError) {
    crash_log_message("warn VNError_QKeychain",
                      "invalid error, code: " + std::to_string(error_code_) + ", text: " + error_text_);
  }
}

std::string VNError_QKeychain::get_message() const {
  switch (error_code_) {
    case 0:
      return "no error";
    case 1:
      return translate_with_arg("error:QKeychain:entry-not-found", entry_key_);
    case 2:
      return translate_with_arg("error:QKeychain:cannot-delete-entry", entry_key_);
    case 3:
    case 4:
      return translate_text("error:QKeychain:access-denied");
    case 5:
    case 6:
      return translate_text("error:QKeychain:no-keychain-available");
    case 7:
      return translate_with_arg("error:QKeychain:other-error", error_text_);
    default:
      return "invalid error";
  }
}

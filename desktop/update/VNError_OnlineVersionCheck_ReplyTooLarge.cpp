#include "desktop/update/VNError_OnlineVersionCheck_ReplyTooLarge.h"

std::string VNError_OnlineVersionCheck_ReplyTooLarge::get_message() const {
  return translate_with_number("error:OnlineVersionCheck_ReplyTooLarge", static_cast<long long>(limit_bytes / 1024));
}

#include "desktop/update/VNError_OnlineVersionCheck_HeadersTooLarge.h"

std::string VNError_OnlineVersionCheck_HeadersTooLarge::get_message() const {
  return translate_with_number("error:OnlineVersionCheck_HeadersTooLarge", static_cast<long long>(limit_bytes / 1024));
}

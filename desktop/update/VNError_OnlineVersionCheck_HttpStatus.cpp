#include "desktop/update/VNError_OnlineVersionCheck_HttpStatus.h"

std::string VNError_OnlineVersionCheck_HttpStatus::get_message() const {
  if (location_.empty()) return translate_with_number("error:OnlineVersionCheck_HttpStatus", status_);
  return translate_with_args("error:OnlineVersionCheck_Redirected", status_, location_);
}

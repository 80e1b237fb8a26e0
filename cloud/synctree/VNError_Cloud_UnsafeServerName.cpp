/*
 * Fills the translated text with the folder first, then the refused name.
 */
#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"

std::string VNError_Cloud_UnsafeServerName::get_message() const {
  return translate_with_args("error:Cloud_UnsafeServerName", get_folder(), get_name());
}

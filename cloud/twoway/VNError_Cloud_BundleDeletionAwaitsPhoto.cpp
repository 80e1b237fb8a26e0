#include "cloud/twoway/VNError_Cloud_BundleDeletionAwaitsPhoto.h"

std::string VNError_Cloud_BundleDeletionAwaitsPhoto::get_message() const {
  return translate_with_args("error:Cloud_BundleDeletionAwaitsPhoto", get_entry(), get_holder());
}

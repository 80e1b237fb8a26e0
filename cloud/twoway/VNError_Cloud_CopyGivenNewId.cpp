#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"

std::string VNError_Cloud_CopyGivenNewId::get_message() const {
  return translate_with_args("error:Cloud_CopyGivenNewId", copy_, source_);
}

#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"

std::string VNError_Cloud_CopyGivenNewId::get_message() const {
  return translate_with_args(on_server_ ? "error:Cloud_ServerCopyGivenNewId" : "error:Cloud_CopyGivenNewId", copy_, source_);
}

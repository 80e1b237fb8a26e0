#include "cloud/oauth/VNError_Cloud_NoClientRegistration.h"

std::string VNError_Cloud_NoClientRegistration::get_message() const {
  std::string names;
  for (const std::string& name : missing_) names += (names.empty() ? "" : ", ") + name;
  return translate_with_args("error:Cloud_NoClientRegistration", service_, names);
}

std::string VNError_Cloud_NoClientRegistration::get_short_message() const {
  return translate_with_args("error:Cloud_NoClientRegistration-short", service_);
}

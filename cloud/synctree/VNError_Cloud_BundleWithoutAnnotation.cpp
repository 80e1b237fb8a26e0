#include "cloud/synctree/VNError_Cloud_BundleWithoutAnnotation.h"

std::string VNError_Cloud_BundleWithoutAnnotation::get_message() const {
  return translate_with_args("error:Cloud_BundleWithoutAnnotation", get_folder(), get_name());
}

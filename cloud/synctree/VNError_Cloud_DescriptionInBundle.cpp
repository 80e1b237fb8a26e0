#include "cloud/synctree/VNError_Cloud_DescriptionInBundle.h"

std::string VNError_Cloud_DescriptionInBundle::get_message() const {
  return translate_with_args("error:Cloud_DescriptionInBundle", get_folder(), get_name());
}

#include "cloud/synctree/VNError_Cloud_ServerRefusesName.h"

std::string VNError_Cloud_ServerRefusesName::get_message() const {
  return translate_with_args("error:Cloud_ServerRefusesName", get_folder(), get_name());
}

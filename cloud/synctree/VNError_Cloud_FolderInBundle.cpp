#include "cloud/synctree/VNError_Cloud_FolderInBundle.h"

std::string VNError_Cloud_FolderInBundle::get_message() const {
  return translate_with_args("error:Cloud_FolderInBundle", get_folder(), get_name());
}

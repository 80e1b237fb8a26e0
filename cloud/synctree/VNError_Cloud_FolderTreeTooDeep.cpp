#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"

#include "cloud/synctree/SyncEntityTree.h"

std::string VNError_Cloud_FolderTreeTooDeep::get_message() const {
  return translate_with_args("error:Cloud_FolderTreeTooDeep", get_folder(), get_name(), SyncEntityTree::kMaxFolderDepth);
}

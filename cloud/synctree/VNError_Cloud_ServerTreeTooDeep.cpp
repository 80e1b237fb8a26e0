#include "cloud/synctree/VNError_Cloud_ServerTreeTooDeep.h"

#include "cloud/synctree/SyncEntityTree.h"

std::string VNError_Cloud_ServerTreeTooDeep::get_message() const {
  return translate_with_args("error:Cloud_ServerTreeTooDeep", get_argument(), SyncEntityTree::kMaxFolderDepth,
                             SyncEntityTree::kMaxFoldersBlockedForDepth);
}

#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"

std::string VNError_Cloud_DeletionAwaitsMove::get_message() const {
  const char* key = is_on_server()  ? "error:Cloud_DeletionAwaitsMove"
                    : inner_folder_ ? "error:Cloud_FolderDeletionAwaitsMoveInLibrary"
                                    : "error:Cloud_DeletionAwaitsMoveInLibrary";
  return translate_with_args(key, get_entry(), get_holder());
}

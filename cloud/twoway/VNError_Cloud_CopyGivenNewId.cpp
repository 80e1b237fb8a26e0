#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"

std::string VNError_Cloud_CopyGivenNewId::get_message() const {
  if (folder_)
    return translate_with_args(on_server_ ? "error:Cloud_ServerFolderCopyGivenNewId" : "error:Cloud_FolderCopyGivenNewId",
                               copy_, source_);
  return translate_with_args(on_server_ ? "error:Cloud_ServerCopyGivenNewId" : "error:Cloud_CopyGivenNewId", copy_, source_);
}

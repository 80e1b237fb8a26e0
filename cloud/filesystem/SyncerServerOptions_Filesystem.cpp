#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"

#include "cloud/filesystem/VNError_CloudBackend_Filesystem_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_Filesystem::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_Filesystem_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_Filesystem::clone() const {
  return std::make_shared<SyncerServerOptions_Filesystem>(*this);
}

std::string SyncerServerOptions_Filesystem::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:filesystem", data_directory);
}

/*
 * Checks, copies and describes a OneDrive task's options, working on the inherited data_directory
 * alone.
 */
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"

#include "cloud/onedrive/VNError_CloudBackend_OneDrive_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_OneDrive::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_OneDrive_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_OneDrive::clone() const {
  // Copying as the full subclass keeps the type, and changing the copy leaves this object
  // untouched.
  return std::make_shared<SyncerServerOptions_OneDrive>(*this);
}

std::string SyncerServerOptions_OneDrive::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:onedrive", data_directory);
}

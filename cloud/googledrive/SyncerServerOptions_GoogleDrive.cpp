/*
 * Checks, copies and describes a Google Drive task's options; validate tests only for an empty
 * data_directory and doesn't ask the server.
 */
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"

#include "cloud/googledrive/VNError_CloudBackend_GoogleDrive_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_GoogleDrive::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_GoogleDrive_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_GoogleDrive::clone() const {
  // The copy constructor also carries the inherited fields into the new object.
  return std::make_shared<SyncerServerOptions_GoogleDrive>(*this);
}

std::string SyncerServerOptions_GoogleDrive::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:googledrive", data_directory);
}

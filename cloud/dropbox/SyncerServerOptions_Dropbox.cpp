#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"

#include "cloud/dropbox/VNError_CloudBackend_Dropbox_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_Dropbox::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_Dropbox_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_Dropbox::clone() const {
  return std::make_shared<SyncerServerOptions_Dropbox>(*this);
}

std::string SyncerServerOptions_Dropbox::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:dropbox", data_directory);
}

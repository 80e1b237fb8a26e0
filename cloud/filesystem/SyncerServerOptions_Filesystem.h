#pragma once
// The options of a local-folder storage: its root directory in the local
// file system, as data_directory.
#include <string>

#include "cloud/storage/SyncerServerOptions_DataDirectory.h"

class SyncerServerOptions_Filesystem : public SyncerServerOptions_DataDirectory {
 public:
  // VNError_CloudBackend_Filesystem_DirectoryNotSet while the directory is
  // empty; whether it exists is not looked at.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // "directory '…'" in the current language.
  std::string get_description() const override;
};

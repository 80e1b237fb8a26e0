#pragma once
// The options of a OneDrive task: data_directory is the folder below the
// drive root that holds the synchronised data. No secrets: the tokens live
// in the sign-in's store.
#include <string>

#include "cloud/storage/SyncerServerOptions_DataDirectory.h"

class SyncerServerOptions_OneDrive : public SyncerServerOptions_DataDirectory {
 public:
  // VNError_CloudBackend_OneDrive_DirectoryNotSet while the directory is empty.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // "OneDrive directory '…'" in the current language.
  std::string get_description() const override;
};

#pragma once
// The options of a Google Drive task: data_directory is the Drive folder
// below "My Drive" that holds the synchronised data. No secrets: the tokens
// live in the sign-in's store.
#include <string>

#include "cloud/storage/SyncerServerOptions_DataDirectory.h"

class SyncerServerOptions_GoogleDrive : public SyncerServerOptions_DataDirectory {
 public:
  // VNError_CloudBackend_GoogleDrive_DirectoryNotSet while the directory is empty.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // "Google Drive directory '…'" in the current language.
  std::string get_description() const override;
};

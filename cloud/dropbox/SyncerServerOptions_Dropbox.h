#pragma once
// The options of a Dropbox task: data_directory is the Dropbox folder that
// holds the synchronised data. No secrets: the tokens live in the sign-in's store.
#include <string>

#include "cloud/storage/SyncerServerOptions_DataDirectory.h"

class SyncerServerOptions_Dropbox : public SyncerServerOptions_DataDirectory {
 public:
  // VNError_CloudBackend_Dropbox_DirectoryNotSet while the directory is empty.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // "Dropbox directory '…'" in the current language.
  std::string get_description() const override;
};

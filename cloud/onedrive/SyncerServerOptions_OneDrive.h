#pragma once
// The options of a OneDrive task: the folder below the drive root that holds
// the synchronised data. No secrets: the tokens live in the sign-in's store.
#include <string>

#include "cloud/storage/SyncerServerOptions.h"

class SyncerServerOptions_OneDrive : public SyncerServerOptions {
 public:
  // VNError_CloudBackend_OneDrive_DirectoryNotSet while the directory is empty.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // {"data-directory": the directory}.
  nlohmann::json to_json() const override;
  // The directory from "data-directory" (empty when missing) without
  // trailing "/"; a value of the wrong type is an error and changes nothing.
  VNResult<void> from_json(const nlohmann::json& json) override;
  // "OneDrive directory '…'" in the current language.
  std::string get_description() const override;

  // "/"-separated folder below the drive root.
  std::string data_directory;
};

#pragma once
// The options of a local-folder storage: its root directory.
#include <string>

#include "cloud/storage/SyncerServerOptions.h"

class SyncerServerOptions_Filesystem : public SyncerServerOptions {
 public:
  // VNError_CloudBackend_Filesystem_DirectoryNotSet while the directory is
  // empty; whether it exists is not looked at.
  VNErrorPtr validate() const override;
  std::shared_ptr<SyncerServerOptions> clone() const override;
  // {"data-directory": the directory}.
  nlohmann::json to_json() const override;
  // The directory from "data-directory" (empty when missing) without
  // trailing "/"; a value of the wrong type is an error and changes nothing.
  VNResult<void> from_json(const nlohmann::json& json) override;
  // "directory '…'" in the current language.
  std::string get_description() const override;

  // The root directory in the local file system.
  std::string data_directory;
};

#pragma once
// Options whose one setting is the folder that holds the synchronised data,
// kept in the JSON member "data-directory".
#include <string>

#include "cloud/storage/SyncerServerOptions.h"

class SyncerServerOptions_DataDirectory : public SyncerServerOptions {
 public:
  // {"data-directory": the directory}.
  nlohmann::json to_json() const override;
  // The directory from "data-directory" (empty when missing) without
  // trailing "/"; a value of the wrong type is an error and changes nothing.
  VNResult<void> from_json(const nlohmann::json& json) override;

  // "/"-separated folder; its meaning is the backend's.
  std::string data_directory;
};

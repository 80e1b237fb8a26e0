#pragma once
// What read_server_options does in the backends whose options serve both
// sync modules: Options filled from the JSON for two-way and image upload
// (or the read's error), an empty value for any other module.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/storage/SyncerServerOptions.h"

// The same with options, new and empty, of the backend's kind.
inline VNResult<std::shared_ptr<SyncerServerOptions>> read_sync_module_options(
    const nlohmann::json& json, SyncModule module, std::shared_ptr<SyncerServerOptions> options) {
  if (module != SyncModule::TwoWay && module != SyncModule::ImageUpload) return std::shared_ptr<SyncerServerOptions>();
  VNResult<void> read = options->from_json(json);
  if (read.get_error()) return read.get_error();
  return options;
}

template <typename Options>
VNResult<std::shared_ptr<SyncerServerOptions>> read_sync_module_options(const nlohmann::json& json,
                                                                        SyncModule module) {
  return read_sync_module_options(json, module, std::make_shared<Options>());
}

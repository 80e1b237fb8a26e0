#pragma once
// What read_server_options does in the backends whose options serve both
// sync modules: Options filled from the JSON for two-way and image upload
// (or the read's error), an empty value for any other module.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/storage/SyncerServerOptions.h"

template <typename Options>
VNResult<std::shared_ptr<SyncerServerOptions>> read_sync_module_options(const nlohmann::json& json,
                                                                        SyncModule module) {
  if (module != SyncModule::TwoWay && module != SyncModule::ImageUpload) return std::shared_ptr<SyncerServerOptions>();
  auto options = std::make_shared<Options>();
  VNResult<void> read = options->from_json(json);
  if (read.get_error()) return read.get_error();
  return std::shared_ptr<SyncerServerOptions>(options);
}

#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/json/JsonErrors.h"
#include "cloud/filesystem/VNError_CloudBackend_Filesystem_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_Filesystem::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_Filesystem_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_Filesystem::clone() const {
  return std::make_shared<SyncerServerOptions_Filesystem>(*this);
}

nlohmann::json SyncerServerOptions_Filesystem::to_json() const {
  return nlohmann::json{{"data-directory", data_directory}};
}

VNResult<void> SyncerServerOptions_Filesystem::from_json(const nlohmann::json& json) {
  try {
    data_directory = Path(json.value("data-directory", std::string())).to_string();
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

std::string SyncerServerOptions_Filesystem::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:filesystem", data_directory);
}

#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/json/JsonErrors.h"
#include "cloud/onedrive/VNError_CloudBackend_OneDrive_DirectoryNotSet.h"

VNErrorPtr SyncerServerOptions_OneDrive::validate() const {
  if (data_directory.empty()) return std::make_shared<VNError_CloudBackend_OneDrive_DirectoryNotSet>();
  return nullptr;
}

std::shared_ptr<SyncerServerOptions> SyncerServerOptions_OneDrive::clone() const {
  return std::make_shared<SyncerServerOptions_OneDrive>(*this);
}

nlohmann::json SyncerServerOptions_OneDrive::to_json() const {
  return nlohmann::json{{"data-directory", data_directory}};
}

VNResult<void> SyncerServerOptions_OneDrive::from_json(const nlohmann::json& json) {
  try {
    data_directory = Path(json.value("data-directory", std::string())).to_string();
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

std::string SyncerServerOptions_OneDrive::get_description() const {
  return VNError::translate_with_args("sync:task:backend-options:descr:onedrive", data_directory);
}

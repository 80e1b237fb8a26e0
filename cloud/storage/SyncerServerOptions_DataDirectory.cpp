/*
 * Converts the data directory to and from its JSON member.
 */
#include "cloud/storage/SyncerServerOptions_DataDirectory.h"

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/json/JsonErrors.h"

nlohmann::json SyncerServerOptions_DataDirectory::to_json() const {
  return nlohmann::json{{"data-directory", data_directory}};
}

VNResult<void> SyncerServerOptions_DataDirectory::from_json(const nlohmann::json& json) {
  try {
    // The path is built before the assignment, so a throw leaves the old directory in place; JSON
    // that is not an object throws too.
    data_directory = Path(json.value("data-directory", std::string())).to_string();
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

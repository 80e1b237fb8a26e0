#include "cloud/sync/SyncerOptions.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonErrors.h"

// Reads the bool member key of object json, fallback when absent; the
// library's type errors become the result's error.
static VNResult<void> read_syncer_flag(const nlohmann::json& json, const char* key, bool fallback, bool& out) {
  try {
    out = json.value(key, fallback);
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

nlohmann::json TwoWaySyncerOptions::to_json() const {
  return nlohmann::json{{"delete-local", delete_local}, {"delete-remote", delete_remote}};
}

VNResult<void> TwoWaySyncerOptions::from_json(const nlohmann::json& json) {
  bool local = false, remote = false;
  VNResult<void> read = read_syncer_flag(json, "delete-local", false, local);
  if (read.get_error()) return read;
  read = read_syncer_flag(json, "delete-remote", false, remote);
  if (read.get_error()) return read;
  delete_local = local;
  delete_remote = remote;
  return {};
}

nlohmann::json ImageSyncerOptions::to_json() const {
  return nlohmann::json{{"upload-folders-without-images", mUploadFoldersWithoutImages}};
}

VNResult<void> ImageSyncerOptions::from_json(const nlohmann::json& json) {
  return read_syncer_flag(json, "upload-folders-without-images", true, mUploadFoldersWithoutImages);
}

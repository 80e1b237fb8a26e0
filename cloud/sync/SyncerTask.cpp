#include "cloud/sync/SyncerTask.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/i18n/TranslationPool.h"
#include "base/json/JsonErrors.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/storage/SyncerServerOptions.h"

// The value named by the string member key of json in table, 0 otherwise.
template <typename E>
static E read_task_enum(const nlohmann::json& json, const char* key, const NameTable& table) {
  if (!json.is_object()) return static_cast<E>(0);
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return static_cast<E>(0);
  return enum_from_string(table, it->template get<std::string>(), static_cast<E>(0));
}

nlohmann::json SyncerTask::to_json() const {
  nlohmann::json json = nlohmann::json::object();
  json["sync-module"] = enum_to_string(enum_names::sync_module(), sync_module);
  json["server-backend"] = enum_to_string(enum_names::cloud_server_type(), server_type);
  json["enabled"] = enabled;
  if (server_options) json["server-options"] = server_options->to_json();
  if (sync_module == SyncModule::TwoWay) json["sync-options"] = two_way_options.to_json();
  if (sync_module == SyncModule::ImageUpload) json["sync-options"] = image_options.to_json();
  return json;
}

VNResult<void> SyncerTask::from_json(const nlohmann::json& json) {
  VNErrorPtr result;
  try {
    sync_module = read_task_enum<SyncModule>(json, "sync-module", enum_names::sync_module());
    server_type = read_task_enum<CloudServerType>(json, "server-backend", enum_names::cloud_server_type());
    enabled = json.value("enabled", true);
    RemoteStorageFactory* factory = RemoteStorageFactory::get_instance();
    if (server_type != CloudServerType::None && factory) {
      std::shared_ptr<RemoteStorage> storage = factory->create_remote_storage(server_type);
      if (storage && json.contains("server-options")) {
        VNResult<std::shared_ptr<SyncerServerOptions>> read =
            storage->read_server_options(json.at("server-options"), sync_module);
        if (read.get_error())
          result = read.get_error();
        else if (read.has_value())
          server_options = *read;
      }
    }
    auto options = json.find("sync-options");
    if (options != json.end() && !options->is_null()) {
      VNResult<void> read;
      if (sync_module == SyncModule::TwoWay) read = two_way_options.from_json(*options);
      if (sync_module == SyncModule::ImageUpload) read = image_options.from_json(*options);
      if (!result) result = read.get_error();
    }
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return result;
}

std::string SyncerTask::get_description() const {
  const char* id = nullptr;
  if (sync_module == SyncModule::TwoWay) id = "sync:task:description:two-way";
  if (sync_module == SyncModule::ImageUpload) id = "sync:task:description:anno-image";
  if (!id) return std::string();
  const std::string storage = server_options ? server_options->get_description() : std::string();
  return replace_first_placeholder(translate(id), storage);
}

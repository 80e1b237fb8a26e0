#include "cloud/sync/SyncerTaskList.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json/JsonErrors.h"
#include "cloud/storage/SyncerServerOptions.h"

// The interval member as a 32-bit number: floats are truncated, bools read
// as 0 or 1; a value outside the range is an error rather than a wrapped one.
static VNResult<int32_t> read_sync_interval(const nlohmann::json& json) {
  const nlohmann::json& value = json.at("auto-sync-interval-secs");
  constexpr double low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
  double number = 0;
  if (value.is_number_float()) {
    number = std::trunc(value.get<double>());
  } else if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    number = u > static_cast<uint64_t>(high) ? high + 1 : static_cast<double>(u);
  } else if (value.is_number_integer()) {
    const int64_t i = value.get<int64_t>();
    number = i < static_cast<int64_t>(low) ? low - 1 : i > static_cast<int64_t>(high) ? high + 1 : static_cast<double>(i);
  } else {
    return value.get<int32_t>();  // a bool, or the library's type error
  }
  if (!(number >= low && number <= high))
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(
        "\"auto-sync-interval-secs\" is outside the range of 32-bit numbers"));
  return static_cast<int32_t>(number);
}

nlohmann::json SyncerTaskList::to_json() const {
  nlohmann::json json = nlohmann::json::object();
  json["auto-sync-interval-secs"] = auto_sync_interval_secs;
  json["sync-tasks"] = nullptr;
  for (const SyncerTask& task : tasks) json["sync-tasks"].push_back(task.to_json());
  return json;
}

VNResult<void> SyncerTaskList::from_json(const nlohmann::json& json) {
  try {
    if (json.is_object()) {
      auto list = json.find("sync-tasks");
      if (list != json.end()) {
        for (const nlohmann::json& element : *list) {
          SyncerTask task;
          VNResult<void> read = task.from_json(element);
          if (read.get_error()) return read;
          tasks.push_back(std::move(task));
        }
      }
    }
    if (!json.is_object()) (void)json.value("auto-sync-interval-secs", 0);  // the library's error for a non-object
    if (json.contains("auto-sync-interval-secs")) {
      VNResult<int32_t> interval = read_sync_interval(json);
      if (interval.get_error()) return interval.get_error();
      auto_sync_interval_secs = *interval;
    } else {
      auto_sync_interval_secs = 0;
    }
  } catch (const nlohmann::json::exception& e) {
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
  return {};
}

VNResult<void> SyncerTaskList::load_server_secrets(bool only_enabled) {
  VNErrorPtr result;
  for (SyncerTask& task : tasks) {
    if (only_enabled && !task.enabled) continue;
    if (!task.server_options) continue;
    VNResult<void> loaded = task.server_options->load_secrets();
    if (loaded.get_error()) result = loaded.get_error();
  }
  return result;
}

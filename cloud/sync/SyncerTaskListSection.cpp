#include "cloud/sync/SyncerTaskListSection.h"

#include <algorithm>

VNResult<void> SyncerTaskListSection::read(const nlohmann::json& value) {
  original_ = value;
  list = SyncerTaskList();
  unread_ = nlohmann::json::array();
  read_elements_.clear();
  writable_ = true;
  complete_ = true;
  if (value.is_null()) return {};
  const auto tasks = value.is_object() ? value.find("sync-tasks") : value.end();
  // Without an array nobody can say which part a task was, so nothing may be rewritten.
  writable_ = value.is_object() && (tasks == value.end() || tasks->is_array() || tasks->is_null());
  VNResult<void> read = list.from_json(value);
  if (read.get_error()) complete_ = false;
  if (writable_ && tasks != value.end() && tasks->is_array()) {
    const std::size_t done = std::min(list.tasks.size(), tasks->size());
    for (std::size_t i = 0; i < tasks->size(); ++i) {
      if (i < done) read_elements_.push_back((*tasks)[i]);
      else unread_.push_back((*tasks)[i]);
    }
  }
  return read;
}

nlohmann::json SyncerTaskListSection::write(const std::vector<nlohmann::json>& tasks,
                                            int32_t auto_sync_interval_secs) const {
  if (!writable_) return original_;
  nlohmann::json out = original_.is_object() ? original_ : nlohmann::json::object();
  nlohmann::json elements = nlohmann::json::array();
  for (const nlohmann::json& task : tasks) elements.push_back(task);
  for (const nlohmann::json& element : unread_) elements.push_back(element);
  out["sync-tasks"] = elements.empty() ? nlohmann::json() : elements;
  // A list that stopped at a task never reached the interval: it stays as written.
  if (complete_) out["auto-sync-interval-secs"] = auto_sync_interval_secs;
  return out;
}

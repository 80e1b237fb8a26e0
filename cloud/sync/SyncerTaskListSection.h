#pragma once
// The "cloud-sync" member of the preferences as an editor reads and writes
// it back: the tasks that read, and everything that did not, kept exactly as
// it was. A list damaged at one task keeps that task and those after it
// behind the edited ones; a value whose tasks cannot be told apart (not an
// object, or "sync-tasks" not an array) is written back unchanged.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"
#include "cloud/sync/SyncerTaskList.h"

class SyncerTaskListSection {
 public:
  // Reads value (null when the preferences have no "cloud-sync") into list;
  // the reader's error, if any. Nothing is thrown.
  VNResult<void> read(const nlohmann::json& value);
  // The "cloud-sync" value to store: the value read with its "sync-tasks"
  // made of tasks (each a task's JSON) and then the elements not read, and
  // its interval set when the whole value read; the value read itself when
  // it is not writable.
  nlohmann::json write(const std::vector<nlohmann::json>& tasks, int32_t auto_sync_interval_secs) const;
  // False when write gives back the value read, whatever it is given.
  bool is_writable() const { return writable_; }
  // The elements of "sync-tasks" from the first that did not read on, as read.
  const nlohmann::json& unread() const { return unread_; }
  // The element each task of list was read from, in order.
  const std::vector<nlohmann::json>& read_elements() const { return read_elements_; }

  // The tasks that read, and the interval when everything read.
  SyncerTaskList list;

 private:
  nlohmann::json original_;
  nlohmann::json unread_ = nlohmann::json::array();
  std::vector<nlohmann::json> read_elements_;
  bool writable_ = true;
  bool complete_ = true;
};

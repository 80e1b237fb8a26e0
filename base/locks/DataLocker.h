#pragma once
// The process-wide registry of path locks. Requests are granted or refused at
// once, never waited for; a refusal names the activity in the way. Locks
// follow their entries when the library renames or moves them.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/locks/ChangeOperation.h"
#include "base/core/Path.h"
#include "base/locks/VNLock.h"

class ChangeBroadcaster;

class DataLocker {
 public:
  DataLocker();
  ~DataLocker();
  DataLocker(const DataLocker&) = delete;
  DataLocker& operator=(const DataLocker&) = delete;

  // The process-wide registry, listening to the installed image library.
  static DataLocker& get_instance();
  // Registers with the installed change broadcaster, once; without one
  // installed it does nothing and a later call tries again.
  void initialize();
  // Registers with this broadcaster (the first successful registration counts).
  void initialize(ChangeBroadcaster& broadcaster);

  // A new lock, never null: granted with the requested mode, or refused
  // (Released, with the blocking tag). Locks in disregard do not conflict.
  std::shared_ptr<VNLock> lock(const Path& path, LockMode mode, bool recursive, const std::string& tag,
                               const std::vector<std::weak_ptr<VNLock>>& disregard = {});
  // A further lock on held's path under its tag, held itself disregarded.
  std::shared_ptr<VNLock> relock(const std::shared_ptr<VNLock>& held, LockMode mode, bool recursive);
  // Visits every registry entry under the mutex; changes nothing.
  void scan_locks();
  // The current path of a lock (renames may have moved it).
  Path get_path(const VNLock& lock);

 private:
  void on_change_operation(const ChangeOperation& op);

  std::mutex mutex_;
  std::vector<std::weak_ptr<VNLock>> registry_;

  std::mutex init_mutex_;  // separate, so registering calls nothing under mutex_
  bool initialized_ = false;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener_;
};

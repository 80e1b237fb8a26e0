/*
 * Grants or refuses path locks by comparing each request with the registry under mutex_. The
 * registry holds weak pointers, so a lock stops counting once it is released or its last owner
 * drops it, and no call to unregister is needed. A change listener rewrites the stored paths after
 * renames; get_instance tries to register it on each access until a broadcaster is installed.
 */
#include "base/locks/DataLocker.h"

#include <algorithm>

#include "base/locks/ChangeBroadcaster.h"

namespace {

// Shared conflicts only with Exclusive, Update with Exclusive and Update. The test is symmetric,
// so it does not matter which lock came first.
bool modes_conflict(LockMode registered, LockMode requested) {
  if (registered == LockMode::Released || requested == LockMode::Released) return false;
  if (registered == LockMode::Exclusive || requested == LockMode::Exclusive) return true;
  return registered == LockMode::Update && requested == LockMode::Update;
}

// A recursive lock on a blocks a request for a/b, and a recursive request for a is blocked by a
// lock on a/b. If the lock on a is not recursive, the two are independent.
bool overlaps(const VNLock& registered, const Path& registered_path, const Path& path, bool recursive) {
  if (registered_path == path) return true;
  if (recursive && registered_path.is_below_or_equal(path)) return true;
  return registered.is_recursive() && path.is_below_or_equal(registered_path);
}

}  // namespace

DataLocker::DataLocker() = default;

DataLocker::~DataLocker() = default;

DataLocker& DataLocker::get_instance() {
  static DataLocker instance;
  instance.initialize();
  return instance;
}

void DataLocker::initialize() {
  {
    std::lock_guard<std::mutex> lock(init_mutex_);
    if (initialized_) return;
  }
  // The guard above must have ended here: the overload locks init_mutex_ again, and std::mutex is
  // not recursive. The overload also rechecks initialized_, as another thread may have registered
  // in between.
  if (auto broadcaster = ChangeBroadcaster::get_instance()) initialize(*broadcaster);
}

void DataLocker::initialize(ChangeBroadcaster& broadcaster) {
  std::lock_guard<std::mutex> lock(init_mutex_);
  if (initialized_) return;
  listener_ = std::make_shared<std::function<void(ChangeOperation)>>(
      [this](ChangeOperation op) { on_change_operation(op); });
  broadcaster.get_change_listeners().add_listener(listener_);
  initialized_ = true;
}

std::shared_ptr<VNLock> DataLocker::lock(const Path& path, LockMode mode, bool recursive, const std::string& tag,
                                         const std::vector<std::weak_ptr<VNLock>>& disregard) {
  std::lock_guard<std::mutex> guard(mutex_);
  registry_.erase(std::remove_if(registry_.begin(), registry_.end(), [](const auto& w) { return w.expired(); }),
                  registry_.end());
  std::vector<std::shared_ptr<VNLock>> ignored;
  for (const auto& w : disregard)
    if (auto l = w.lock()) ignored.push_back(std::move(l));

  for (const auto& w : registry_) {
    auto registered = w.lock();
    if (!registered) continue;
    const LockMode registered_mode = registered->get_mode();
    if (registered_mode == LockMode::Released) continue;
    if (std::find(ignored.begin(), ignored.end(), registered) != ignored.end()) continue;
    // The first conflict decides. The refused lock stays out of the registry, so it can never
    // block others.
    if (overlaps(*registered, registered->path_, path, recursive) && modes_conflict(registered_mode, mode))
      return std::make_shared<VNLock>(LockMode::Released, recursive, path, tag, registered->get_tag());
  }
  auto granted = std::make_shared<VNLock>(mode, recursive, path, tag, std::string());
  registry_.push_back(granted);
  return granted;
}

std::shared_ptr<VNLock> DataLocker::relock(const std::shared_ptr<VNLock>& held, LockMode mode, bool recursive) {
  // get_path gives mutex_ back before lock takes it; nesting the two would deadlock.
  return lock(get_path(*held), mode, recursive, held->get_tag(), {held});
}

void DataLocker::scan_locks() {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t alive = 0;
  for (const auto& w : registry_)
    if (!w.expired()) ++alive;
  (void)alive;
}

Path DataLocker::get_path(const VNLock& lock) {
  std::lock_guard<std::mutex> guard(mutex_);
  return lock.path_;
}

void DataLocker::on_change_operation(const ChangeOperation& op) {
  if (op.operation != ChangeOperation::path_changed) return;
  const Path old_path(op.old_path);
  const Path new_path(op.path);
  std::lock_guard<std::mutex> guard(mutex_);
  for (const auto& w : registry_) {
    auto l = w.lock();
    if (l && l->path_.is_below_or_equal(old_path)) l->path_ = l->path_.rebase(old_path, new_path);
  }
}

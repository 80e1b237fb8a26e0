#include "cloud/twoway/TwoWaySyncer.h"

#include <algorithm>
#include <chrono>

#include "base/core/VNError_InternalError.h"
#include "base/logging/Logging.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/TwoWaySyncStatus.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/TwoWaySyncRun.h"
#include "library/storage/ImageLibrary.h"

namespace {

const char* const kSyncerTag = "SyncerCPP";

void log_line(const std::string& text) { log_info(kSyncerTag, Logging::Sync, text); }

VNErrorPtr no_storage_error() { return std::make_shared<VNError_InternalError>("no current storage"); }

}  // namespace

TwoWaySyncer::TwoWaySyncer(Clock clock)
    : clock_(std::move(clock)), server_lock_([this] { return now(); }) {}

TwoWaySyncer::~TwoWaySyncer() { release_server_lock(); }

std::shared_ptr<TwoWaySyncer> TwoWaySyncer::get_instance() {
  static const std::shared_ptr<TwoWaySyncer> instance = std::make_shared<TwoWaySyncer>();
  return instance;
}

int64_t TwoWaySyncer::now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void TwoWaySyncer::add_callback(SyncerCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(listeners_mutex_);
  listeners_.push_back(callbacks);
  callbacks->on_syncer_change_work_state(working_);
}

void TwoWaySyncer::remove_callback(SyncerCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(listeners_mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), callbacks), listeners_.end());
}

void TwoWaySyncer::tell_listeners(const std::function<void(SyncerCallbacks&)>& f) {
  std::lock_guard<std::mutex> lock(listeners_mutex_);
  for (SyncerCallbacks* listener : listeners_) f(*listener);
}

void TwoWaySyncer::begin_work() {
  std::lock_guard<std::mutex> lock(listeners_mutex_);
  log_line("--- start TwoWaySyncer ---");
  working_ = true;
  for (SyncerCallbacks* listener : listeners_) listener->on_syncer_change_work_state(true);
}

void TwoWaySyncer::end_work() {
  std::lock_guard<std::mutex> lock(listeners_mutex_);
  log_line("--- end TwoWaySyncer ---");
  working_ = false;
  for (SyncerCallbacks* listener : listeners_) listener->on_syncer_change_work_state(false);
}

void TwoWaySyncer::release_server_lock() {
  if (server_lock_.get_lock_file_name().empty()) return;
  if (lock_storage_) server_lock_.release_server_lock(*lock_storage_);
}

VNResult<bool> TwoWaySyncer::remove_all_server_locks() {
  std::lock_guard<std::mutex> run(run_mutex_);
  begin_work();
  const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage();
  VNResult<bool> result = storage ? TwoWayServerLock::remove_all_server_locks(*storage)
                                  : VNResult<bool>(no_storage_error());
  end_work();
  return result;
}

VNErrorPtr TwoWaySyncer::reset_server_cache() {
  std::lock_guard<std::mutex> run(run_mutex_);
  begin_work();
  VNErrorPtr error = SyncEntityTree::reset_server_cache(get_current_remote_storage());
  end_work();
  return error;
}

VNErrorPtr TwoWaySyncer::reset_sync_state() {
  std::lock_guard<std::mutex> run(run_mutex_);
  begin_work();
  VNErrorPtr error = SyncStateDatabase::reset_sync_state(SyncModule::TwoWay);
  end_work();
  return error;
}

void TwoWaySyncer::request_stop() { stop_.request_stop(); }

VNResult<int32_t> TwoWaySyncer::sync_all(const TwoWaySyncerOptions& options) {
  std::lock_guard<std::mutex> run(run_mutex_);
  begin_work();
  VNResult<int32_t> result = [&]() -> VNResult<int32_t> {
    // What the run holds (its trees, locks and actions) goes before the closing steps.
    TwoWaySyncRun sync_run(*this, options, get_current_remote_storage(), ImageLibrary::get_instance());
    VNResult<TwoWaySyncStatus> status = sync_run.run();
    if (const VNErrorPtr& failed = status.get_error()) return failed;
    return static_cast<int32_t>(*status);
  }();
  IncompleteServerFiles::close();
  end_work();
  return result;
}

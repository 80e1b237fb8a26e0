#include "cloud/twoway/TwoWaySyncer.h"

#include <algorithm>
#include <chrono>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncStatus.h"
#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/ImageLibrary.h"

namespace {

const char* const kSyncerTag = "SyncerCPP";
// Peers take a lock for stale only at 360 s; refreshing well before keeps a
// long run from being taken over.
constexpr int64_t kLockRefreshSeconds = 60;

void log_line(const std::string& text) { log_info(kSyncerTag, Logging::Sync, text); }

VNErrorPtr no_storage_error() { return std::make_shared<VNError_InternalError>("no current storage"); }

CompanyAccessSnapshot current_access() {
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->company_prefs().get_access_snapshot() : CompanyAccessSnapshot();
}

bool changes_server(const TwoWaySyncAction& action) {
  switch (action.mAction) {
    case SyncAction::PUSH_NEW:
    case SyncAction::PUSH_UPDATE:
    case SyncAction::DELETE_REMOTE:
      return true;
    case SyncAction::PULL_NEW:
      // A pulled folder without description gets one uploaded.
      return action.mRemote && action.mRemote->mType == SyncEntity::kTypeFolder && !action.mRemote->mHasIFD;
    default:
      return false;
  }
}

// True when error or one of its causes is the end of a transfer the user stopped.
bool is_stopped_transfer(const VNErrorPtr& error) {
  if (!error) return false;
  if (dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get())) return true;
  return std::any_of(error->causes.begin(), error->causes.end(), is_stopped_transfer);
}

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

VNResult<bool> TwoWaySyncer::try_lock_server() {
  const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage();
  if (!storage) return no_storage_error();
  return server_lock_.try_lock_server(*storage);
}

VNErrorPtr TwoWaySyncer::refresh_server_lock() {
  const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage();
  if (!storage) return no_storage_error();
  return server_lock_.refresh_server_lock(*storage);
}

void TwoWaySyncer::release_server_lock() {
  if (server_lock_.get_lock_file_name().empty()) return;
  if (const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage())
    server_lock_.release_server_lock(*storage);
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
  VNErrorPtr error = SyncEntityTree::reset_server_cache();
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

void TwoWaySyncer::request_stop() {
  std::lock_guard<std::mutex> lock(abort_mutex_);
  stop_requested_.store(true);
  if (action_storage_) action_storage_->request_abort();
}

VNResult<int32_t> TwoWaySyncer::sync_all(const TwoWaySyncerOptions& options) {
  std::lock_guard<std::mutex> run(run_mutex_);
  begin_work();
  VNResult<int32_t> result = [&]() -> VNResult<int32_t> {
    log_line(std::string("delete local:  ") + (options.delete_local ? "yes" : "no"));
    log_line(std::string("delete remote: ") + (options.delete_remote ? "yes" : "no"));
    log_line("init");
    IncompleteServerFiles::open();

    log_line("delete incomplete files");
    if (VNErrorPtr failed = IncompleteServerFiles::delete_all_from_server())
      tell_listeners([&](SyncerCallbacks& l) { l.on_delete_incomplete_files_error(failed); });
    // A killed run may have left pulled entries half staged.
    if (ImageLibrary* library = ImageLibrary::get_instance())
      (void)SyncActionPool::clear_incoming_staging(library->get_root_directory());
    tell_listeners([](SyncerCallbacks& l) { l.on_check_server_progress(); });

    stop_requested_.store(false);

    log_line("check whether sync is required");
    const int64_t local_time =
        static_cast<int64_t>(CurrentDirectoryTreeModificationTimestamp::get_instance()->get_value());
    log_line("last_local_modification_time: " + std::to_string(local_time));
    const std::pair<int64_t, bool> server = SyncEntityTree::load_server_sync_time();
    const bool has_server_time = server.second;
    const int64_t server_time = server.first;
    log_line("last_server_modification_time: " + (has_server_time ? std::to_string(server_time) : "undefined"));
    const bool times_differ = !has_server_time || server_time != local_time;
    if (times_differ) log_line("sync_required A");

    // Without a key there is no state to compare with or to save.
    const std::optional<std::string> key = SyncStateDatabase::get_currently_active_sync_state_hash();
    if (!key) {
      crash_log_message("assert TwoWaySyncer::sync_all", "get_currently_active_sync_state_hash()==nullopt");
      return make_sync_error(std::make_shared<VNError_InternalError>("no sync key"));
    }
    const std::shared_ptr<SyncStateDatabase> state = SyncStateDatabase::get_sync_state(*key, SyncModule::TwoWay);
    log_line(state->dump());
    if (Logging* logging = get_logging())
      logging->log_with_data(Logging::Info, Logging::Sync, "local sync state", "db dump", state->serialize(),
                             "local-sync-state");
    const int64_t last_use = state->mMaxSyncedItemModificationTimestamp.load();
    log_line("max_item_modification_timestamp: " + std::to_string(last_use));

    const bool complete = state->mLastSyncWasComplete.load();
    bool local_changes = false;
    if (local_time > last_use) {
      log_line("sync_required B");
      local_changes = true;
      if (!complete) log_line("sync_required E");
    } else if (has_server_time && server_time > last_use) {
      log_line("sync_required C");
      if (!complete) log_line("sync_required E");
    } else if (!complete) {
      log_line("sync_required E");
    } else if (!times_differ) {
      log_line("no sync required");
      return static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED);
    }
    state->mLastSyncWasComplete.store(false);

    const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage();
    ImageLibrary* library = ImageLibrary::get_instance();
    if (!storage) return make_sync_error(no_storage_error());
    if (!library) return make_sync_error(std::make_shared<VNError_InternalError>("no image library"));

    log_line("lock local root");
    std::vector<std::weak_ptr<VNLock>> held;
    std::shared_ptr<VNLock> root_lock =
        DataLocker::get_instance().lock(Path(), LockMode::Shared, true, "lock:syncer", held);
    if (!root_lock->is_held()) {
      release_server_lock();
      return static_cast<int32_t>(TwoWaySyncStatus::LOCAL_FILES_LOCKED);
    }
    log_line("scan directory tree");
    held.push_back(root_lock);

    switch (storage->exists(Path())) {
      case 1:
        break;
      case 0:
        if (VNErrorPtr failed = storage->create_folder(Path())) return make_sync_error(failed);
        break;
      default:
        return make_sync_error(std::make_shared<VNError_Cloud_CannotListFolderContent>(Path().to_string()));
    }

    log_line("acquire server lock");
    VNResult<bool> locked = server_lock_.try_lock_server(*storage);
    if (const VNErrorPtr& failed = locked.get_error()) return make_sync_error(failed);
    if (!*locked) {
      log_line("acquire server lock -> failure. Server locked.");
      return static_cast<int32_t>(TwoWaySyncStatus::SERVER_LOCKED);
    }
    // From here on every exit gives the lock back.
    auto fail = [&](const VNErrorPtr& cause) -> VNResult<int32_t> {
      server_lock_.release_server_lock(*storage);
      return make_sync_error(cause);
    };

    SyncEntityTree local_tree;
    SyncEntityTree remote_tree;
    auto scan_progress = std::make_shared<std::function<void(int, int, int, int)>>(
        [this](int bundles, int folders, int errors, int pending) {
          tell_listeners([&](SyncerCallbacks& l) { l.on_scan_progress(bundles, folders, errors, pending); });
        });
    remote_tree.mScanProgressListeners.add_listener(scan_progress);

    if (VNErrorPtr failed = local_tree.fill_from_local_storage(library->get_root_directory().to_string(),
                                                               LocalScanOptions()))
      return fail(failed);
    log_line("scan remote tree");
    const int filled = remote_tree.fill_from_cloud_server(false);
    if (!remote_tree.mErrors.empty()) return fail(remote_tree.mErrors.front());
    if (filled == SyncEntityTree::kFilledFromCache) remote_tree.read_descriptions_met_by(local_tree);

    for (const auto& [title, tree] : {std::make_pair("--- local tree", &local_tree),
                                      std::make_pair("--- remote tree", &remote_tree)}) {
      log_line(title);
      for (const std::shared_ptr<SyncEntity>& entity : tree->get_entries()) log_line(entity->get_log_row());
      log_line(std::to_string(tree->get_entries().size()) + " items");
    }

    // Refreshes the lock once it is a minute old; the error when it was lost.
    VNErrorPtr lock_lost;
    auto keep_lock_fresh = [&]() -> VNErrorPtr {
      if (!lock_lost && server_lock_.get_lock_time() + kLockRefreshSeconds < now()) {
        VNErrorPtr refresh = server_lock_.refresh_server_lock(*storage);
        if (refresh && dynamic_cast<const VNError_Cloud_ServerLockLost*>(refresh.get())) lock_lost = refresh;
      }
      return lock_lost;
    };
    SyncActionPool pool;
    pool.before_transfer = keep_lock_fresh;
    pool.create_actions(local_tree, remote_tree, state, options, current_access());
    for (TwoWaySyncAction& action : pool.get_actions())
      if (VNErrorPtr refused = action.lock_local(held, pool)) return fail(refused);
    root_lock->release();

    log_line("--- actions");
    for (const TwoWaySyncAction& action : pool.get_actions()) action.log(log_line);

    int planned = 0;
    bool server_modified = false;
    for (const TwoWaySyncAction& action : pool.get_actions()) {
      if (action.mAction != SyncAction::NOP) ++planned;
      server_modified = server_modified || changes_server(action);
    }
    if (server_modified)
      if (VNErrorPtr failed = SyncEntityTree::reset_server_cache()) return fail(failed);

    int failed_count = 0;
    std::vector<TwoWaySyncAction>& actions = pool.get_actions();
    {
      std::lock_guard<std::mutex> lock(abort_mutex_);
      action_storage_ = storage;
    }
    // The cache, the time file and the lock release must still go through.
    auto end_action_phase = [&] {
      std::lock_guard<std::mutex> lock(abort_mutex_);
      action_storage_.reset();
      storage->clear_abort();
    };
    for (size_t i = 0; i < actions.size(); ++i) {
      TwoWaySyncAction& action = actions[i];
      if (action.mSkip || stop_requested_.load()) continue;
      // Another client may write to the server now: no cache, no time, no state.
      if (keep_lock_fresh()) break;
      if (action.mAction != SyncAction::NOP) {
        int remaining = 0;
        for (size_t j = i; j < actions.size(); ++j)
          if (actions[j].mAction != SyncAction::NOP && !actions[j].mSkip) ++remaining;
        const Path subject = action.get_subject_path();
        const int done = planned - remaining;
        tell_listeners([&](SyncerCallbacks& l) {
          l.on_sync_progress(action.mAction, subject, done, planned, failed_count);
        });
      }
      log_line("--- Process action");
      action.log(log_line);
      action.execute(pool, remote_tree);
      if (!action.mErrors.empty()) ++failed_count;
    }
    end_action_phase();
    if (lock_lost) {
      log_line("server lock lost");
      return fail(lock_lost);
    }

    tell_listeners([](SyncerCallbacks& l) { l.on_cleanup_server_progress(); });

    log_line("--- upload server cache");
    int64_t new_server_time = has_server_time && server_time >= 0 ? server_time : 0;
    if (failed_count == 0) {
      new_server_time = std::max({new_server_time, local_time, pool.get_newest_timestamp()});
      // A run that wrote to the server moves its time on, so that the other
      // clients see a change also when no local time here was newer (the
      // pushes that a run with failed actions left for this one).
      if (has_server_time && (local_changes || server_modified) && new_server_time == server_time)
        new_server_time += 1;
    }
    if (planned > 0 || filled == SyncEntityTree::kFilledByScan) (void)remote_tree.save_server_cache();
    (void)SyncEntityTree::save_server_sync_time(static_cast<uint64_t>(new_server_time));

    log_line("release server lock");
    server_lock_.release_server_lock(*storage);
    if (!stop_requested_.load()) {
      // The stored times cannot show a conflict copy made during the run:
      // its change falls within the times this run saves (whole seconds,
      // and the server time can run ahead of the clock). Left incomplete,
      // the next run goes through and pushes it.
      const bool copy_left = pool.has_local_entry_left_for_next_run();
      if (copy_left) log_line("conflict copy left for the next run");
      if (failed_count == 0 && !copy_left) state->mLastSyncWasComplete.store(true);
      log_line("save sync state");
      state->mMaxSyncedItemModificationTimestamp.store(std::max(last_use, new_server_time));
      (void)state->save();
      if (failed_count == 0 && !stop_requested_.load())
        CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(
            static_cast<uint64_t>(new_server_time));
    }

    if (failed_count > 0) {
      std::lock_guard<std::mutex> lock(listeners_mutex_);
      for (const TwoWaySyncAction& action : actions)
        for (const VNErrorPtr& error : action.mErrors)
          // The user asked for the stop: no error to show for it.
          if (!is_stopped_transfer(error))
            for (SyncerCallbacks* listener : listeners_)
            listener->on_sync_error(action.get_subject_title(), action.get_subject_path(), action.mAction, error);
    }
    return static_cast<int32_t>(TwoWaySyncStatus::SYNCED);
  }();
  IncompleteServerFiles::close();
  end_work();
  return result;
}

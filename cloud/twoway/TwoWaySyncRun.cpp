#include "cloud/twoway/TwoWaySyncRun.h"

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/RandomGenerator.h"
#include "base/core/VNError_InternalError.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncRunSteps.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/twoway/LibraryCopyIds.h"
#include "cloud/twoway/ServerCopyIds.h"
#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/ImageLibrary.h"

namespace {

const char* const kRunTag = "SyncerCPP";
// Peers take a lock for stale only at 360 s; refreshing well before keeps a
// long run from being taken over.
constexpr int64_t kLockRefreshSeconds = 60;

void run_log(const std::string& text) { log_info(kRunTag, Logging::Sync, text); }

CompanyAccessSnapshot run_access() {
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->company_prefs().get_access_snapshot() : CompanyAccessSnapshot();
}

bool changes_server(const TwoWaySyncAction& action) {
  // The server entry moves under its record before whatever else is done.
  if (action.mFollow == TwoWaySyncAction::Follow::server) return true;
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

// Keeps the first failure of the closing saves.
void keep_first(VNErrorPtr& first, VNErrorPtr error) {
  if (!first) first = std::move(error);
}

}  // namespace

TwoWaySyncRun::TwoWaySyncRun(TwoWaySyncer& syncer, const TwoWaySyncerOptions& options,
                             std::shared_ptr<RemoteStorage> storage, ImageLibrary* library)
    : syncer_(syncer), options_(options), storage_(std::move(storage)), library_(library), remote_tree_(storage_) {
  pool_.set_storage(storage_);
}

VNResult<TwoWaySyncStatus> TwoWaySyncRun::run() {
  start();
  VNResult<bool> required = check_for_changes();
  if (const VNErrorPtr& failed = required.get_error()) return make_sync_error(failed);
  if (!*required) return TwoWaySyncStatus::NO_SYNC_REQUIRED;
  state_->mLastSyncWasComplete.store(false);

  if (!storage_) return make_sync_error(std::make_shared<VNError_InternalError>("no current storage"));
  if (!library_) return make_sync_error(std::make_shared<VNError_InternalError>("no image library"));
  if (!lock_library_root()) {
    release_server_lock();
    return TwoWaySyncStatus::LOCAL_FILES_LOCKED;
  }
  VNResult<std::optional<TwoWaySyncStatus>> locked = lock_server();
  if (const VNErrorPtr& failed = locked.get_error()) return make_sync_error(failed);
  if (*locked) return **locked;
  return run_under_server_lock();
}

void TwoWaySyncRun::start() {
  run_log(std::string("delete local:  ") + (options_.delete_local ? "yes" : "no"));
  run_log(std::string("delete remote: ") + (options_.delete_remote ? "yes" : "no"));
  run_log("init");
  IncompleteServerFiles::open(storage_);

  run_log("delete incomplete files");
  if (VNErrorPtr failed = IncompleteServerFiles::delete_all_from_server())
    syncer_.tell_listeners([&](SyncerCallbacks& l) { l.on_delete_incomplete_files_error(failed); });
  // A killed run may have left pulled entries half staged.
  if (library_) (void)SyncActionPool::clear_incoming_staging(library_->get_root_directory());
  syncer_.tell_listeners([](SyncerCallbacks& l) { l.on_check_server_progress(); });

  syncer_.stop_.clear();
}

VNResult<bool> TwoWaySyncRun::check_for_changes() {
  run_log("check whether sync is required");
  local_time_ = static_cast<int64_t>(CurrentDirectoryTreeModificationTimestamp::get_instance()->get_value());
  run_log("last_local_modification_time: " + std::to_string(local_time_));

  // Without a key there is no state to compare with or to save.
  const std::optional<std::string> key = SyncStateDatabase::get_sync_state_hash(storage_);
  if (!key) {
    crash_log_message("assert TwoWaySyncer::sync_all", "get_currently_active_sync_state_hash()==nullopt");
    return VNErrorPtr(std::make_shared<VNError_InternalError>("no sync key"));
  }
  state_ = SyncStateDatabase::get_sync_state(*key, SyncModule::TwoWay);
  run_log(state_->dump());
  if (Logging* logging = get_logging())
    logging->log_with_data(Logging::Info, Logging::Sync, "local sync state", "db dump", state_->serialize(),
                           "local-sync-state");
  last_use_ = state_->mMaxSyncedItemModificationTimestamp.load();
  run_log("max_item_modification_timestamp: " + std::to_string(last_use_));

  const bool complete = state_->mLastSyncWasComplete.load();
  if (!complete) run_log("sync_required E");
  if (local_time_ > last_use_) {
    // The run goes on whatever the server holds: its time is read under the lock only.
    run_log("sync_required B");
    local_changes_ = true;
    return true;
  }
  read_server_time();
  server_time_read_ = true;
  run_log("last_server_modification_time: " + (has_server_time_ ? std::to_string(server_time_) : "undefined"));
  times_differ_ = !has_server_time_ || server_time_ != local_time_;
  if (times_differ_) run_log("sync_required A");
  if (has_server_time_ && server_time_ > last_use_) {
    run_log("sync_required C");
  } else if (complete && !times_differ_) {
    // A file manager's copy changes the library without raising its change
    // time: the run goes on to give it an id of its own and to push it.
    if (!library_ || !LibraryCopyIds::found_in(library_->get_root_directory(), *state_)) {
      run_log("no sync required");
      return false;
    }
    run_log("sync_required D");
    local_changes_ = true;
  }
  return true;
}

void TwoWaySyncRun::read_server_time() {
  const std::pair<int64_t, bool> server = SyncEntityTree::load_server_sync_time(storage_);
  // A time beyond every time this sync writes (another system's file) is
  // taken for none: the new one could not be greater.
  has_server_time_ = server.second && server.first <= kLatestServerTime;
  server_time_ = has_server_time_ ? server.first : 0;
}

bool TwoWaySyncRun::lock_library_root() {
  run_log("lock local root");
  root_lock_ = DataLocker::get_instance().lock(Path(), LockMode::Shared, true, "lock:syncer", held_);
  if (!root_lock_->is_held()) return false;
  run_log("scan directory tree");
  held_.push_back(root_lock_);
  return true;
}

VNResult<std::optional<TwoWaySyncStatus>> TwoWaySyncRun::lock_server() {
  if (VNErrorPtr failed = ensure_data_directory(*storage_)) return failed;
  run_log("acquire server lock");
  VNResult<bool> locked = syncer_.server_lock_.try_lock_server(*storage_);
  if (const VNErrorPtr& failed = locked.get_error()) return failed;
  if (*locked) {
    syncer_.lock_storage_ = storage_;
    return std::optional<TwoWaySyncStatus>();
  }
  run_log("acquire server lock -> failure. Server locked.");
  return std::optional<TwoWaySyncStatus>(TwoWaySyncStatus::SERVER_LOCKED);
}

VNResult<TwoWaySyncStatus> TwoWaySyncRun::run_under_server_lock() {
  // Another client may have written its time after the check and before
  // this lock: the new time must be greater than that one too.
  const bool had_time = has_server_time_;
  const int64_t checked = server_time_;
  read_server_time();
  if (!server_time_read_)
    run_log("last_server_modification_time: " + (has_server_time_ ? std::to_string(server_time_) : "undefined"));
  else if (has_server_time_ != had_time || server_time_ != checked)
    run_log("server time under the lock: " + (has_server_time_ ? std::to_string(server_time_) : "undefined"));
  server_time_read_ = true;
  if (VNErrorPtr failed = scan()) return fail(failed);
  if (VNErrorPtr failed = plan()) return fail(failed);
  execute_actions();
  if (lock_lost_) {
    run_log("server lock lost");
    return fail(lock_lost_);
  }
  const VNErrorPtr save_failed = save_and_unlock();
  report_action_errors();
  if (save_failed) return make_sync_error(save_failed);
  return TwoWaySyncStatus::SYNCED;
}

VNErrorPtr TwoWaySyncRun::scan() {
  scan_progress_ = std::make_shared<std::function<void(int, int, int, int)>>(
      [this](int bundles, int folders, int errors, int pending) {
        syncer_.tell_listeners([&](SyncerCallbacks& l) { l.on_scan_progress(bundles, folders, errors, pending); });
      });
  remote_tree_.mScanProgressListeners.add_listener(scan_progress_);

  if (VNErrorPtr failed =
          local_tree_.fill_from_local_storage(library_->get_root_directory().to_string(), LocalScanOptions()))
    return failed;
  if (!storage_->takes_names_that_are_not_utf8())
    local_tree_.refuse_names_that_are_not_utf8(storage_->get_data_directory_name());
  run_log("scan remote tree");
  remote_tree_.take_library_knowledge(local_tree_, state_);
  filled_ = remote_tree_.fill_from_cloud_server(false);
  if (!remote_tree_.mErrors.empty()) return remote_tree_.mErrors.front();
  if (filled_ == SyncEntityTree::kFilledFromCache) remote_tree_.read_descriptions_met_by(local_tree_);

  for (const auto& [title, tree] : {std::make_pair("--- local tree", &local_tree_),
                                    std::make_pair("--- remote tree", &remote_tree_)}) {
    run_log(title);
    for (const std::shared_ptr<SyncEntity>& entity : tree->get_entries()) run_log(entity->get_log_row());
    run_log(std::to_string(tree->get_entries().size()) + " items");
  }
  return nullptr;
}

VNErrorPtr TwoWaySyncRun::plan() {
  pool_.before_transfer = [this] { return keep_lock_fresh(); };
  pool_.set_library_root(library_->get_root_directory());
  // What this run meets first must be newer than every record of an earlier run.
  pool_.set_run_time(state_ ? state_->begin_run(syncer_.now()) : syncer_.now());
  if (state_) {
    const Path root = library_->get_root_directory();
    for (auto& [path, named] : LibraryCopyIds::renew(local_tree_, remote_tree_, root, *state_)) {
      place_errors_.emplace_back(path.to_string(), named);
      ++failed_count_;
    }
    for (auto& [path, named] : ServerCopyIds::renew(remote_tree_, *storage_, *state_)) {
      place_errors_.emplace_back(path.to_string(), named);
      ++failed_count_;
      // A new id written there: the others must see the server changed.
      if (dynamic_cast<const VNError_Cloud_CopyGivenNewId*>(named.get())) server_modified_ = server_changed_ = true;
    }
  }
  pool_.create_actions(local_tree_, remote_tree_, state_, options_, run_access());
  for (TwoWaySyncAction& action : pool_.get_actions())
    if (VNErrorPtr refused = action.lock_local(held_, pool_)) return refused;
  root_lock_->release();

  run_log("--- actions");
  for (const TwoWaySyncAction& action : pool_.get_actions()) action.log(run_log);
  for (const TwoWaySyncAction& action : pool_.get_actions()) {
    if (action.mAction != SyncAction::NOP) ++planned_;
    server_modified_ = server_modified_ || changes_server(action);
  }
  if (server_modified_) return SyncEntityTree::reset_server_cache(storage_);
  return nullptr;
}

VNErrorPtr TwoWaySyncRun::keep_lock_fresh() {
  if (!lock_lost_ && syncer_.server_lock_.get_lock_time() + kLockRefreshSeconds < syncer_.now()) {
    VNErrorPtr refresh = syncer_.server_lock_.refresh_server_lock(*storage_);
    if (refresh && dynamic_cast<const VNError_Cloud_ServerLockLost*>(refresh.get())) lock_lost_ = refresh;
  }
  return lock_lost_;
}

void TwoWaySyncRun::execute_actions() {
  syncer_.stop_.begin_actions(storage_, false);
  std::vector<TwoWaySyncAction>& actions = pool_.get_actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    TwoWaySyncAction& action = actions[i];
    // What the plan left out with a reason (a name, a depth, an entry that
    // cannot be read) stays unsynced: a failure of the run like any other.
    if (action.mSkip && !action.mErrors.empty()) ++failed_count_;
    if (action.mSkip || syncer_.stop_.is_stop_requested()) continue;
    // Another client may write to the server now: no cache, no time, no state.
    if (keep_lock_fresh()) break;
    if (action.mAction != SyncAction::NOP) report_progress(i);
    run_log("--- Process action");
    action.log(run_log);
    action.execute(pool_, remote_tree_);
    // No error, but the user's work now lies under another title: said at once.
    if (!action.mConflictCopy.empty())
      syncer_.tell_listeners([&](SyncerCallbacks& l) {
        l.on_conflict_copy(action.get_subject_title(), action.get_subject_path(), action.mAction, action.mConflictCopy);
      });
    // A pull or an update of the server copy that failed met or left a server
    // entry other than the tree's (a file gone before its download, half an
    // upload): never cached whole.
    if (!action.mErrors.empty() && action.mRemote &&
        (action.mAction == SyncAction::PULL_NEW || action.mAction == SyncAction::PULL_UPDATE ||
         action.mAction == SyncAction::PUSH_UPDATE))
      remote_tree_.list_again_at_next_run(action.mRemote->mPath, action.mErrors.front());
    if (!action.mErrors.empty()) ++failed_count_;
    else if (changes_server(action)) server_changed_ = true;
  }
  // The cache, the time file and the lock release must still go through.
  syncer_.stop_.end_actions();
}

void TwoWaySyncRun::report_progress(size_t i) {
  const std::vector<TwoWaySyncAction>& actions = pool_.get_actions();
  int remaining = 0;
  for (size_t j = i; j < actions.size(); ++j)
    if (actions[j].mAction != SyncAction::NOP && !actions[j].mSkip) ++remaining;
  const TwoWaySyncAction& action = actions[i];
  const Path subject = action.get_subject_path();
  const int done = planned_ - remaining;
  syncer_.tell_listeners(
      [&](SyncerCallbacks& l) { l.on_sync_progress(action.mAction, subject, done, planned_, failed_count_); });
}

int64_t TwoWaySyncRun::new_server_time() const {
  const int64_t newest = pool_.get_newest_timestamp();
  // A run with failed actions keeps the time unless something went through:
  // the other clients must see that even when something here failed for
  // good (a folder of an unusable name); this one retries anyway, as its run
  // is not complete. A complete run that wrote to the server moves the time
  // on, so that the other clients see a change also when no local time here
  // was newer (the pushes that a run with failed actions left for this one).
  const bool complete = failed_count_ == 0;
  const bool changed = complete ? local_changes_ || server_modified_ : server_changed_;
  const bool unchanged = complete ? std::max(local_time_, newest) <= server_time_ : true;
  if (has_server_time_ && server_time_ >= 0 && !changed && unchanged) return server_time_;
  // Any other time tells the other clients that the server changed, so it
  // must be one that none of them holds from an earlier state. While the
  // time file stays, the times only grow and the one read bounds them. Once
  // it was removed or set back (a reset, a run that broke off), another
  // client may hold a time ahead of all this one knows, as the times run
  // ahead of the clock while runs come faster than one a second, and
  // another reset may have led them on: the new time leaves them far
  // behind, by a lead drawn at random so that two resets hardly meet.
  const bool reset = !has_server_time_ || server_time_ < last_use_;
  const int64_t read = has_server_time_ ? server_time_ : 0;
  const int64_t lead = reset ? RandomGenerator::names()->uniform_int(kLeadAfterAReset, kLeadAfterAReset + kLeadSpread) : 0;
  const int64_t base = std::max({read, local_time_, newest, last_use_, syncer_.now()});
  // Saturates: a time near the end of the range comes from no clock.
  return std::min(base, kLatestServerTime - 1 - lead) + 1 + lead;
}

VNErrorPtr TwoWaySyncRun::save_and_unlock() {
  syncer_.tell_listeners([](SyncerCallbacks& l) { l.on_cleanup_server_progress(); });

  run_log("--- upload server cache");
  const int64_t server_time = new_server_time();
  VNErrorPtr failed;
  // A folder standing at a file's place is named by its entity at every
  // run; the run goes without that file rather than fail on it.
  const bool cache_place_free = !remote_tree_.find_entry(Path(SyncEntityTree::kServerCacheName));
  const bool time_place_free = !remote_tree_.find_entry(Path(SyncEntityTree::kServerTimeName));
  if (cache_place_free && (planned_ > 0 || filled_ == SyncEntityTree::kFilledByScan))
    keep_first(failed, unless_folder_at(SyncEntityTree::kServerCacheName, remote_tree_.save_server_cache()));
  VNErrorPtr time_failed;
  if (time_place_free) time_failed = SyncEntityTree::save_server_sync_time(storage_, static_cast<uint64_t>(server_time));
  const bool time_written = time_place_free && !time_failed;
  keep_first(failed, unless_folder_at(SyncEntityTree::kServerTimeName, time_failed));

  run_log("release server lock");
  syncer_.server_lock_.release_server_lock(*storage_);
  if (syncer_.stop_.is_stop_requested()) return failed;
  // The stored times cannot show a conflict copy made during the run: its
  // change falls within the times this run saves (whole seconds, and the
  // server time can run ahead of the clock). Left incomplete, the next run
  // goes through and pushes it.
  const std::string& left = pool_.get_local_entry_left_for_next_run();
  const bool copy_left = !left.empty();
  if (copy_left) run_log(left + " left for the next run");
  // A run whose cache or time did not reach the server, or whose state was
  // not saved, is not complete either: the next one goes through in full.
  bool complete = failed_count_ == 0 && !copy_left && !failed && time_written;
  state_->mLastSyncWasComplete.store(complete);
  run_log("save sync state");
  // The time this client holds is the one on the server, never one ahead
  // of it: another client's next time is greater than the server's only.
  // Ahead (the file set back by a reset, or never written), the test for a
  // newer server time would miss that client's change, and the local time
  // moved on by a change in this second could even equal its time.
  if (time_written) state_->mMaxSyncedItemModificationTimestamp.store(server_time);
  if (VNErrorPtr not_saved = state_->save()) {
    keep_first(failed, not_saved);
    complete = false;
    state_->mLastSyncWasComplete.store(false);
  }
  if (complete && !syncer_.stop_.is_stop_requested())
    CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(static_cast<uint64_t>(server_time));
  return failed;
}

VNErrorPtr TwoWaySyncRun::unless_folder_at(const char* name, VNErrorPtr failed) {
  if (!failed) return failed;
  const std::shared_ptr<RemoteFolderContent> root = storage_->get_folder_content(Path());
  if (!root || root->error) return failed;
  const bool folder = std::any_of(root->folders.begin(), root->folders.end(),
                                  [&](const Path& path) { return path.get_last_part() == name; });
  if (!folder) return failed;
  place_errors_.emplace_back(name, SyncOwnedNames::refusal(Path(name), true));
  ++failed_count_;
  return nullptr;
}

void TwoWaySyncRun::report_action_errors() {
  if (failed_count_ == 0) return;
  std::lock_guard<std::mutex> lock(syncer_.listeners_mutex_);
  for (const auto& [name, error] : place_errors_)
    for (SyncerCallbacks* listener : syncer_.listeners_) listener->on_sync_error(name, Path(name), SyncAction::NOP, error);
  for (const TwoWaySyncAction& action : pool_.get_actions())
    for (const VNErrorPtr& error : action.mErrors)
      // The user asked for the stop: no error to show for it.
      if (!is_stopped_transfer(error))
        for (SyncerCallbacks* listener : syncer_.listeners_)
          listener->on_sync_error(action.get_subject_title(), action.get_subject_path(), action.mAction, error);
}

void TwoWaySyncRun::release_server_lock() {
  if (!syncer_.server_lock_.get_lock_file_name().empty()) syncer_.server_lock_.release_server_lock(*storage_);
}

VNErrorPtr TwoWaySyncRun::fail(const VNErrorPtr& cause) {
  syncer_.server_lock_.release_server_lock(*storage_);
  return make_sync_error(cause);
}

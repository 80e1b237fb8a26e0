#include "cloud/sync/SyncStateDatabase.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "base/core/Digest.h"
#include "base/core/EventDispatcher.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "base/locks/ChangeOperation.h"
#include "base/logging/Logging.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "cloud/sync/VNError_Cloud_CannotLoadSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_CannotParseSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_CannotResetSyncState.h"
#include "cloud/sync/VNError_Cloud_CannotWriteSyncStateFile.h"
#include "library/storage/ImageLibrary.h"

namespace {

struct SyncStateRegistry {
  std::mutex mutex;  // guards states and listener
  std::vector<std::shared_ptr<SyncStateDatabase>> states;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener;
  std::mutex clock_mutex;  // guards clock
  SyncStateDatabase::Clock clock;
};

// Never destroyed: syncers and the library may still call in while the program ends.
SyncStateRegistry& sync_state_registry() {
  static SyncStateRegistry* registry = new SyncStateRegistry;
  return *registry;
}

Path sync_state_directory() {
  AppDirectories* directories = AppDirectories::get_instance();
  return Path(directories ? directories->get_cloud_server_directory() : std::string());
}

// A rename or delete in the library is done and cannot wait for the state
// file: a failed save goes to the log, the state in memory keeps the change,
// and the next save of an upload run writes the state whole.
void save_after_library_change(SyncStateDatabase& state) {
  if (VNErrorPtr failed = state.save())
    log_error("SyncStateDatabase", Logging::Sync,
              "image upload state not saved after a library change: " + failed->get_full_message());
}

bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

SyncStateDatabase::SyncStateDatabase(std::string key)
    : mHash(std::move(key)), mStateFilePath((sync_state_directory() / ("sync-" + mHash + ".state")).to_string()) {}

SyncStateDatabase::SyncStateDatabase(std::string key, std::string state_file_path)
    : mHash(std::move(key)), mStateFilePath(std::move(state_file_path)) {}

// ------------------------------------------------------------------ registry

int64_t SyncStateDatabase::now() {
  SyncStateRegistry& registry = sync_state_registry();
  {
    std::lock_guard<std::mutex> lock(registry.clock_mutex);
    if (registry.clock) return registry.clock();
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SyncStateDatabase::set_clock(Clock clock) {
  SyncStateRegistry& registry = sync_state_registry();
  std::lock_guard<std::mutex> lock(registry.clock_mutex);
  registry.clock = std::move(clock);
}

void SyncStateDatabase::init() {
  SyncStateRegistry& registry = sync_state_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (!registry.states.empty() || registry.listener) return;
  const Path directory = sync_state_directory();
  // Without a cloud-server directory there is nothing to load (and the
  // working directory is no place to look).
  if (directory.empty()) return;
  auto names = list_directory(directory);
  if (!names.ok()) return;
  const int64_t current = now();
  for (const std::string& name : names.value()) {
    if (name.compare(0, 5, "sync-") != 0 || !ends_with_ignoring_case(name, ".state")) continue;
    // No storage identity has the empty key; directories and links are not state files.
    if (name.size() <= 11 || !is_plain_file(directory / name)) continue;
    // The file as listed: its ending may be spelt in capitals, which the
    // path made from the key alone would miss.
    auto state = std::make_shared<SyncStateDatabase>(name.substr(5, name.size() - 11), (directory / name).to_string());
    // A damaged file keeps what could be read; the expiry below drops one
    // whose last use did not read, and the next run compares against the
    // rest, which at worst syncs entries again.
    (void)state->load();
    // Image-upload keys are "anno-" + hash; a bare "anno" is no such key.
    state->mSyncModule = state->mHash.compare(0, 5, "anno-") == 0 ? SyncModule::ImageUpload : SyncModule::TwoWay;
    // "last-use" is the newest modification time of the synced entries, not
    // the time of a run: a library nobody edited is still synced. What a run
    // touched last is the items' sync times and the file itself.
    if (state->newest_activity() + kExpirySeconds < current) {
      state->delete_state_file();
      continue;
    }
    registry.states.push_back(std::move(state));
  }
  ImageLibrary* library = ImageLibrary::get_instance();
  soft_assert(library != nullptr, "SyncStateDatabase", "457349574389");
  if (!library) return;
  registry.listener = library->entity_operation_listeners.subscribe(&SyncStateDatabase::on_change_operation);
}

void SyncStateDatabase::clear_registry() {
  SyncStateRegistry& registry = sync_state_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.states.clear();
  registry.listener.reset();
}

std::vector<std::shared_ptr<SyncStateDatabase>> SyncStateDatabase::registered_states() {
  SyncStateRegistry& registry = sync_state_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.states;
}

std::optional<std::string> SyncStateDatabase::get_currently_active_sync_state_hash() {
  return get_sync_state_hash(get_current_remote_storage());
}

std::optional<std::string> SyncStateDatabase::get_sync_state_hash(const std::shared_ptr<RemoteStorage>& storage) {
  if (!storage) return std::nullopt;
  std::optional<std::string> id;
  try {
    id = storage->get_storage_id();
  } catch (const UILayerException& exception) {
    CrashLogContext context("backend: " + storage->get_name());
    crash_log_exception("SyncStateDatabase::get_currently_active_sync_state_hash", exception);
    throw;
  }
  if (!id) return std::nullopt;
  ImageLibrary* library = ImageLibrary::get_instance();
  const std::string root = library ? library->get_root_directory().to_string() : std::string();
  return md5_hex(*id + ":" + root);
}

std::shared_ptr<SyncStateDatabase> SyncStateDatabase::get_sync_state(std::string hash, SyncModule module) {
  soft_assert(module != SyncModule::None, "SyncStateDatabase", "837647623478");
  const std::string key = module == SyncModule::ImageUpload ? "anno-" + hash : hash;
  SyncStateRegistry& registry = sync_state_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const auto& state : registry.states)
    if (state->mHash == key) return state;
  auto state = std::make_shared<SyncStateDatabase>(key);
  // No file is a state never saved; a damaged one keeps what could be read,
  // and the run compares against that, which at worst syncs entries again.
  (void)state->load();
  state->mSyncModule = module;
  registry.states.push_back(state);
  return state;
}

VNErrorPtr SyncStateDatabase::reset_sync_state(SyncModule module) {
  std::optional<std::string> hash = get_currently_active_sync_state_hash();
  soft_assert(hash.has_value(), "SyncStateDatabase::reset_sync_state",
              "get_currently_active_sync_state_hash()==nullopt");
  std::shared_ptr<SyncStateDatabase> state = get_sync_state(hash.value_or(std::string()), module);
  state->clear_items();
  if (VNErrorPtr error = state->save()) {
    auto reset = std::make_shared<VNError_Cloud_CannotResetSyncState>();
    reset->set_cause(error);
    return reset;
  }
  return nullptr;
}

void SyncStateDatabase::on_change_operation(ChangeOperation op) {
  ImageLibrary* library = ImageLibrary::get_instance();
  soft_assert(library != nullptr, "SyncStateDatabase", "5499287454");
  const int32_t kind = op.operation;
  const bool raises_timestamp = kind == ChangeOperation::created || kind == ChangeOperation::marked_deleted ||
                                kind == ChangeOperation::deleted || kind == ChangeOperation::path_changed ||
                                kind == ChangeOperation::metadata_changed ||
                                kind == ChangeOperation::content_changed;
  if (!raises_timestamp) return;
  const Path root = library ? library->get_root_directory() : Path();
  const Path path(op.path);
  const Path old_path(op.old_path);
  // A record of something outside the library says nothing about it.
  if (!path.is_below_or_equal(root) || (kind == ChangeOperation::path_changed && !old_path.is_below_or_equal(root))) {
    (void)path.get_path_below(root, "SyncStateDatabase::init-outside");
    if (kind == ChangeOperation::path_changed) (void)old_path.get_path_below(root, "SyncStateDatabase::init-outside");
    return;
  }
  if (kind == ChangeOperation::path_changed || kind == ChangeOperation::deleted) {
    std::vector<std::shared_ptr<SyncStateDatabase>> uploads;
    for (auto& state : registered_states())
      if (state->mSyncModule == SyncModule::ImageUpload) uploads.push_back(state);
    if (kind == ChangeOperation::path_changed) {
      const Path from = old_path.get_path_below(root, "SyncStateDatabase::init-1");
      const Path to = path.get_path_below(root, "SyncStateDatabase::init-2");
      for (auto& state : uploads) {
        state->rebase_paths(from, to);
        save_after_library_change(*state);
      }
    } else if (!uploads.empty()) {
      const Path gone = path.get_path_below(root, "SyncStateDatabase::init-3");
      for (auto& state : uploads) {
        state->remove_items_below(gone);
        save_after_library_change(*state);
      }
    }
  }
  // After a run the local time equals the server time, which can run ahead
  // of the clock; a change must still come out newer, or the next run takes
  // the library for unchanged.
  const std::shared_ptr<CurrentDirectoryTreeModificationTimestamp> local =
      CurrentDirectoryTreeModificationTimestamp::get_instance();
  local->update_value(std::max(static_cast<uint64_t>(now()), local->get_value() + 1));
}

// ------------------------------------------------------------------ items

int SyncStateDatabase::first_of(const SyncStateIndex& index, const Path& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index.first(path.to_string());
}

std::optional<SyncStateItem> SyncStateDatabase::find_in(const SyncStateIndex& index, const Path& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const int i = index.first(path.to_string());
  if (i < 0) return std::nullopt;
  return mItems[static_cast<std::size_t>(i)];
}

std::optional<SyncStateItem> SyncStateDatabase::find_item_by_path(const Path& path) const {
  return find_in(by_path_, path);
}

std::optional<SyncStateItem> SyncStateDatabase::find_item_by_local_path(const Path& path) const {
  return find_in(by_local_path_, path);
}

std::optional<SyncStateItem> SyncStateDatabase::find_item_by_remote_path(const Path& path) const {
  return find_in(by_remote_path_, path);
}

std::optional<SyncStateItem> SyncStateDatabase::find_agreed_item_of_id(const std::string& id,
                                                                     int64_t not_after) const {
  if (id.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  const SyncStateItem* only = nullptr;
  const SyncStateItem* agreed = nullptr;
  std::size_t count = 0;
  for (const SyncStateItem& item : mItems) {
    if (item.id != id) continue;
    ++count;
    only = &item;
    if (item.mod_time <= not_after && (!agreed || item.mod_time > agreed->mod_time)) agreed = &item;
  }
  if (count == 1) return *only;
  if (!agreed) return std::nullopt;
  return *agreed;
}

int SyncStateDatabase::index_of_path(const Path& path) const { return first_of(by_path_, path); }

int SyncStateDatabase::index_of_remote_path(const Path& path) const { return first_of(by_remote_path_, path); }

void SyncStateDatabase::set_item_at(std::size_t position, const SyncStateItem& item) {
  SyncStateItem& old = mItems[position];
  if (old.path != item.path) {
    by_path_.remove(old.path.to_string(), position);
    by_path_.add(item.path.to_string(), position);
  }
  if (old.local_path != item.local_path) {
    by_local_path_.remove(old.local_path.to_string(), position);
    by_local_path_.add(item.local_path.to_string(), position);
  }
  if (old.remote_path != item.remote_path) {
    by_remote_path_.remove(old.remote_path.to_string(), position);
    by_remote_path_.add(item.remote_path.to_string(), position);
  }
  old = item;
}

void SyncStateDatabase::append_item(const SyncStateItem& item) {
  const std::size_t position = mItems.size();
  mItems.push_back(item);
  by_path_.add(item.path.to_string(), position);
  by_local_path_.add(item.local_path.to_string(), position);
  by_remote_path_.add(item.remote_path.to_string(), position);
}

void SyncStateDatabase::rebuild_indexes() {
  by_path_.clear();
  by_local_path_.clear();
  by_remote_path_.clear();
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    by_path_.add(mItems[i].path.to_string(), i);
    by_local_path_.add(mItems[i].local_path.to_string(), i);
    by_remote_path_.add(mItems[i].remote_path.to_string(), i);
  }
}

void SyncStateDatabase::set_item(const SyncStateItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int i = by_path_.first(item.path.to_string());
  if (i >= 0) set_item_at(static_cast<std::size_t>(i), item);
  else append_item(item);
}

void SyncStateDatabase::set_item_by_remote_path(const SyncStateItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int i = by_remote_path_.first(item.remote_path.to_string());
  if (i >= 0) set_item_at(static_cast<std::size_t>(i), item);
  else append_item(item);
}

void SyncStateDatabase::set_pulled_item(const SyncStateItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Through the index: a first sync pulls every entry.
  const std::vector<std::size_t> same_place = by_remote_path_.all(item.remote_path.to_string());
  if (std::any_of(same_place.begin(), same_place.end(),
                  [&](std::size_t position) { return mItems[position].path != item.path; })) {
    mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                                [&](const SyncStateItem& other) {
                                  return other.remote_path == item.remote_path && other.path != item.path;
                                }),
                 mItems.end());
    rebuild_indexes();
  }
  const int i = by_path_.first(item.path.to_string());
  if (i >= 0) set_item_at(static_cast<std::size_t>(i), item);
  else append_item(item);
}

void SyncStateDatabase::remove_item_of_path_and_id(const Path& path, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int found = by_path_.first(path.to_string());
  if (id.empty() || found < 0 || mItems[static_cast<std::size_t>(found)].id != id) return;
  mItems.erase(mItems.begin() + found);
  rebuild_indexes();
}

void SyncStateDatabase::remove_item_by_remote_path(const Path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int found = by_remote_path_.first(path.to_string());
  if (found < 0) return;
  const auto i = static_cast<std::size_t>(found);
  const std::size_t last = mItems.size() - 1;
  auto forget = [this](std::size_t position) {
    by_path_.remove(mItems[position].path.to_string(), position);
    by_local_path_.remove(mItems[position].local_path.to_string(), position);
    by_remote_path_.remove(mItems[position].remote_path.to_string(), position);
  };
  forget(i);
  if (i != last) {
    forget(last);
    mItems[i] = std::move(mItems[last]);
    by_path_.add(mItems[i].path.to_string(), i);
    by_local_path_.add(mItems[i].local_path.to_string(), i);
    by_remote_path_.add(mItems[i].remote_path.to_string(), i);
  }
  mItems.pop_back();
}

void SyncStateDatabase::remove_items_below(const Path& p) {
  std::lock_guard<std::mutex> lock(mutex_);
  mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                              [&](const SyncStateItem& item) { return item.path.is_below_or_equal(p); }),
               mItems.end());
  rebuild_indexes();
}

void SyncStateDatabase::remove_items_below_remote_path(const Path& p) {
  std::lock_guard<std::mutex> lock(mutex_);
  mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                              [&](const SyncStateItem& item) { return item.remote_path.is_below_or_equal(p); }),
               mItems.end());
  rebuild_indexes();
}

void SyncStateDatabase::rebase_paths(const Path& old_base, const Path& new_base) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (SyncStateItem& item : mItems)
    if (item.path.is_below_or_equal(old_base)) item.path = item.path.rebase(old_base, new_base);
  rebuild_indexes();
}

void SyncStateDatabase::rebase_local_paths(const Path& old_base, const Path& new_base) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (SyncStateItem& item : mItems)
    if (item.local_path.is_below_or_equal(old_base)) item.local_path = item.local_path.rebase(old_base, new_base);
  rebuild_indexes();
}

void SyncStateDatabase::rebase_remote_paths(const Path& old_base, const Path& new_base) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (SyncStateItem& item : mItems)
    if (item.remote_path.is_below_or_equal(old_base))
      item.remote_path = item.remote_path.rebase(old_base, new_base);
  rebuild_indexes();
}

void SyncStateDatabase::follow_server_move(const Path& old_remote, const Path& new_remote, const Path& local) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int own = by_remote_path_.first(old_remote.to_string());
  // The library root is never the old place of a moved entry.
  std::optional<Path> old_local;
  if (own >= 0 && !mItems[static_cast<std::size_t>(own)].path.empty())
    old_local = mItems[static_cast<std::size_t>(own)].path;
  const auto below_old_local = [&](const Path& p) { return old_local && p.is_below_or_equal(*old_local); };
  std::vector<SyncStateItem> kept;
  for (SyncStateItem& item : mItems) {
    const bool moved_on_server = item.remote_path.is_below_or_equal(old_remote);
    if (moved_on_server) item.remote_path = item.remote_path.rebase(old_remote, new_remote);
    else if (item.remote_path.is_below_or_equal(new_remote)) continue;
    if (below_old_local(item.path)) item.path = item.path.rebase(*old_local, local);
    else if (!moved_on_server && item.path.is_below_or_equal(local)) continue;
    if (below_old_local(item.local_path)) item.local_path = item.local_path.rebase(*old_local, local);
    kept.push_back(std::move(item));
  }
  mItems = std::move(kept);
  rebuild_indexes();
}

void SyncStateDatabase::follow_library_move(const Path& old_local, const Path& new_local,
                                            const std::map<std::string, std::string>& arriving_ids) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (old_local == new_local) return;
  std::set<std::string> landing;
  for (const SyncStateItem& item : mItems)
    if (item.path.is_below_or_equal(old_local)) landing.insert(item.path.rebase(old_local, new_local).to_string());
  const auto arriving_own = [&](const SyncStateItem& item) {
    const auto arriving = arriving_ids.find(item.path.to_string());
    return !item.id.empty() && arriving != arriving_ids.end() && arriving->second == item.id &&
           !landing.count(item.path.to_string());
  };
  std::vector<SyncStateItem> kept;
  for (SyncStateItem& item : mItems) {
    if (item.path.is_below_or_equal(old_local)) {
      item.path = item.path.rebase(old_local, new_local);
      if (item.local_path.is_below_or_equal(old_local)) item.local_path = item.local_path.rebase(old_local, new_local);
      kept.push_back(std::move(item));
    } else if (!item.path.is_below_or_equal(new_local) || arriving_own(item)) {
      kept.push_back(std::move(item));
    }
  }
  mItems = std::move(kept);
  rebuild_indexes();
}

std::vector<SyncStateItem> SyncStateDatabase::get_items_with_changed_local_path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SyncStateItem> moved;
  for (const SyncStateItem& item : mItems)
    if (item.path != item.local_path) moved.push_back(item);
  return moved;
}

VNErrorPtr SyncStateDatabase::reset_items_below(const Path& p) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (SyncStateItem& item : mItems) {
      if (!item.path.is_below_or_equal(p)) continue;
      item.mod_time = 0;
      item.last_sync = 0;
    }
    mMaxSyncedItemModificationTimestamp = 0;
  }
  return save();
}

void SyncStateDatabase::clear_items() {
  std::lock_guard<std::mutex> lock(mutex_);
  mItems.clear();
  rebuild_indexes();
  mMaxSyncedItemModificationTimestamp = 0;
}

void SyncStateDatabase::meet_error_entities(const std::vector<ErrorEntity>& local,
                                            const std::vector<ErrorEntity>& remote, int64_t run_time) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t met = error_times_known_ ? run_time : 0;
  std::map<std::pair<bool, std::string>, const ErrorEntityMet*> known;
  for (const ErrorEntityMet& entry : errors_met_) known.emplace(std::make_pair(entry.remote, entry.path.to_string()), &entry);
  std::vector<ErrorEntityMet> standing;
  standing.reserve(local.size() + remote.size());
  for (const bool side : {false, true})
    for (const ErrorEntity& entity : side ? remote : local) {
      auto found = known.find(std::make_pair(side, entity.path.to_string()));
      // A mark or stamp the file did not keep, or a listing that gave none,
      // takes the entry as it stands now.
      const ErrorEntityMet* before = found != known.end() ? found->second : nullptr;
      const bool restamped = before && !before->stamp.empty() && !entity.stamp.empty() && before->stamp != entity.stamp;
      const bool same = before && before->unlistable.value_or(entity.unlistable) == entity.unlistable && !restamped;
      const std::string& stamp = entity.stamp.empty() && same ? before->stamp : entity.stamp;
      standing.push_back(ErrorEntityMet{side, entity.path, same ? before->met : met, entity.unlistable, stamp});
    }
  errors_met_ = std::move(standing);
  error_times_known_ = true;
}

int64_t SyncStateDatabase::begin_run(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t newest = 0;
  for (const SyncStateItem& item : mItems) newest = std::max(newest, item.last_sync);
  for (const ErrorEntityMet& entry : errors_met_) newest = std::max(newest, entry.met);
  // Saturates: a time near the end of the range comes from no clock.
  const int64_t after = newest < std::numeric_limits<int64_t>::max() ? newest + 1 : newest;
  run_time_ = std::max(now, after);
  return *run_time_;
}

int64_t SyncStateDatabase::record_time() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (run_time_) return *run_time_;
  }
  return now();
}

std::optional<int64_t> SyncStateDatabase::error_entity_met_at(bool remote, const Path& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const ErrorEntityMet& entry : errors_met_)
    if (entry.remote == remote && entry.path == path) return entry.met;
  return std::nullopt;
}

std::vector<SyncStateItem> SyncStateDatabase::get_items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mItems;
}

std::size_t SyncStateDatabase::item_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mItems.size();
}

std::string SyncStateDatabase::dump() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto newest = static_cast<uint64_t>(mMaxSyncedItemModificationTimestamp.load());
  char fraction[32];
  std::snprintf(fraction, sizeof fraction, "%05" PRIu64, newest % 100000);
  return "SyncStateDatabase dump\n  mMaxSyncedItemModificationTimestamp: " + std::to_string(newest / 100000) + "," +
         fraction + "\n  mLastSyncWasComplete: " + (mLastSyncWasComplete ? "1" : "0") +
         "\n  nItems: " + std::to_string(mItems.size()) + "\n";
}

int64_t SyncStateDatabase::newest_activity() const {
  int64_t newest = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SyncStateItem& item : mItems) newest = std::max(newest, item.last_sync);
  }
  auto modified = get_modification_time(Path(mStateFilePath));
  if (modified.ok()) newest = std::max(newest, modified.value());
  return newest;
}

// ------------------------------------------------------------------ the file

std::string SyncStateDatabase::serialize_text() const {
  // The plain stored form: the marker byte, then the compact JSON with the
  // members of each object in key order.
  std::string text(1, static_cast<char>(StoredTextCodec::kPlainMarker));
  text.reserve(64 + mItems.size() * 96);
  text += "{\"entries\":[";
  bool first = true;
  for (const SyncStateItem& item : mItems) {
    text += first ? "{" : ",{";
    first = false;
    // Written only when known, so a file without ids reads back unchanged.
    if (!item.id.empty()) {
      append_json_text_member(text, "id", item.id);
      text += ',';
    }
    text += "\"last-sync\":";
    text += std::to_string(item.last_sync);
    text += ',';
    append_json_text_member(text, "local-path", item.local_path.to_string());
    text += ",\"mod-time\":";
    text += std::to_string(item.mod_time);
    text += ',';
    append_json_text_member(text, "path", item.path.to_string());
    text += ',';
    append_json_text_member(text, "remote-path", item.remote_path.to_string());
    text += '}';
  }
  // Read by every version: one that knows no such member passes it over.
  text += "],\"error-entities\":[";
  first = true;
  for (const ErrorEntityMet& entry : errors_met_) {
    text += first ? "{\"met\":" : ",{\"met\":";
    first = false;
    text += std::to_string(entry.met);
    text += ',';
    append_json_text_member(text, "path", entry.path.to_string());
    text += entry.remote ? ",\"side\":\"remote\"" : ",\"side\":\"local\"";
    if (!entry.stamp.empty()) {
      text += ',';
      append_json_text_member(text, "stamp", entry.stamp);
    }
    if (entry.unlistable) text += *entry.unlistable ? ",\"unlistable\":true}" : ",\"unlistable\":false}";
    else text += '}';
  }
  text += "],\"last-sync-was-complete\":";
  text += mLastSyncWasComplete ? "true" : "false";
  text += ",\"last-use\":";
  text += std::to_string(mMaxSyncedItemModificationTimestamp.load());
  text += ",\"version\":1}";
  return text;
}

std::vector<uint8_t> SyncStateDatabase::serialize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string text = serialize_text();
  return std::vector<uint8_t>(text.begin(), text.end());
}

VNErrorPtr SyncStateDatabase::save() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mItems.empty() || (mItems.size() == 1 && mItems.front().path.empty())) {
    (void)delete_file(Path(mStateFilePath)).get_error();
    saved_at_ns_.store(0);
    return nullptr;
  }
  auto failed = [this](VNErrorPtr cause) {
    auto error = std::make_shared<VNError_Cloud_CannotWriteSyncStateFile>(mStateFilePath);
    error->set_cause(cause);
    return error;
  };
  const std::string text = serialize_text();
  // The state files' folder is the sync's own.
  auto written = write_with_backup(Path(mStateFilePath), reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   TemporarySweep::whole_directory);
  if (!written.ok()) return failed(written.get_error());
  saved_at_ns_.store(state_file_time_ns());
  return nullptr;
}

int64_t SyncStateDatabase::state_file_time_ns() const {
  VNResult<int64_t> time = get_modification_time_ns(Path(mStateFilePath));
  return time.ok() ? time.value() : 0;
}

VNErrorPtr SyncStateDatabase::load() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto failed = [this](VNErrorPtr cause) {
    auto error = std::make_shared<VNError_Cloud_CannotLoadSyncStateFile>(mStateFilePath);
    error->set_cause(cause);
    return error;
  };
  // Taken before the read: a write by another process in between leaves
  // it too old, which only takes more entities for edited.
  saved_at_ns_.store(state_file_time_ns());
  auto bytes = read_file(Path(mStateFilePath));
  if (!bytes.ok()) return failed(bytes.get_error());
  if (VNErrorPtr error = deserialize_locked(bytes.value())) return failed(error);
  return nullptr;
}

VNErrorPtr SyncStateDatabase::deserialize(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  return deserialize_locked(bytes);
}

VNErrorPtr SyncStateDatabase::deserialize_locked(const std::vector<uint8_t>& bytes) {
  auto parse_error = [this](VNErrorPtr cause) {
    auto error = std::make_shared<VNError_Cloud_CannotParseSyncStateFile>(mStateFilePath);
    if (cause) error->set_cause(cause);
    return error;
  };
  auto text = StoredTextCodec::decode(bytes);
  if (!text.ok()) return parse_error(text.get_error());
  mItems.clear();
  rebuild_indexes();
  errors_met_.clear();
  JsonParser parser(text.value());
  int32_t version = 0;
  parser.read_int(version, "version", false, 0);
  if (version != 1) return parse_error(nullptr);
  int64_t newest = 0;
  parser.read_int64(newest, "last-use", false, int64_t{0});
  mMaxSyncedItemModificationTimestamp = newest;
  bool complete = true;
  parser.read_bool(complete, "last-sync-was-complete", false, true);
  mLastSyncWasComplete = complete;
  if (JsonParserScopePtr entries = parser.enter_array("entries")) {
    const int count = parser.current_index();
    mItems.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      JsonParserScopePtr element = parser.enter_element(i);
      SyncStateItem item;
      std::string path, local_path, remote_path;
      // A damaged bytes form could name another entry: the file is damaged.
      if (!read_json_text_member(parser, path, "path", true) ||
          !read_json_text_member(parser, local_path, "local-path", true) ||
          !read_json_text_member(parser, remote_path, "remote-path", true))
        return parse_error(nullptr);
      item.path = Path(path);
      item.local_path = Path(local_path);
      item.remote_path = Path(remote_path);
      parser.read_int64(item.mod_time, "mod-time", true);
      parser.read_int64(item.last_sync, "last-sync", true);
      if (!read_json_text_member(parser, item.id, "id", false)) return parse_error(nullptr);
      append_item(item);
    }
  }
  error_times_known_ = parser.has_member("error-entities");
  if (JsonParserScopePtr errors = parser.enter_array_optional("error-entities")) {
    const int count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      JsonParserScopePtr element = parser.enter_element(i);
      ErrorEntityMet entry;
      std::string path, side;
      if (!read_json_text_member(parser, path, "path", true)) return parse_error(nullptr);
      parser.read(side, "side", true, std::optional<std::string>());
      parser.read_int64(entry.met, "met", true);
      if (!read_json_text_member(parser, entry.stamp, "stamp", false)) return parse_error(nullptr);
      if (parser.has_member("unlistable")) {
        bool unlistable = false;
        parser.read(unlistable, "unlistable", true, std::optional<bool>());
        entry.unlistable = unlistable;
      }
      entry.path = Path(path);
      entry.remote = side == "remote";
      errors_met_.push_back(std::move(entry));
    }
  }
  if (VNErrorPtr error = parser.get_error()) return parse_error(error);
  return nullptr;
}

void SyncStateDatabase::delete_state_file() { (void)delete_file(Path(mStateFilePath)).get_error(); }

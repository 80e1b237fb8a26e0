#pragma once
// What the last sync run saw (the synced entries, and when a run first met
// each entry of either side that it could not read): one state per storage
// identity, library root and sync module, each backed by a state file in the per-user
// "cloud-server" directory. The states live in a process-wide registry for
// the rest of the run; start-up loads their files, drops expired ones and
// follows the user's renames, moves and deletions into the image-upload
// states.
//
// Threads: the change listener runs on the thread of a library operation,
// the syncers on the sync worker. One mutex guards the registry; each state
// guards its items and its file with its own mutex (taken after the
// registry's, never before). The two run fields are atomic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/sync/SyncStateIndex.h"
#include "cloud/sync/SyncStateItem.h"

class ChangeOperation;
class RemoteStorage;

class SyncStateDatabase {
  struct ErrorEntityMet {
    bool remote = false;
    Path path;
    int64_t met = 0;  // Unix seconds
    // Unset when read from a file that kept no such mark.
    std::optional<bool> unlistable;
    // The folder's stamp when last listed in its parent; empty when unknown.
    std::string stamp;
  };

 public:
  // Seconds since the Unix epoch.
  using Clock = std::function<int64_t()>;
  // A state older than this (seconds, 365 days) is dropped at start-up.
  static constexpr int64_t kExpirySeconds = 31536000;

  // A state keyed key with no items; its file path is fixed here.
  explicit SyncStateDatabase(std::string key);
  // The same over an existing state file whose ending is spelt otherwise (".STATE").
  SyncStateDatabase(std::string key, std::string state_file_path);
  SyncStateDatabase(const SyncStateDatabase&) = delete;
  SyncStateDatabase& operator=(const SyncStateDatabase&) = delete;

  // --- the registry
  // Once per run, after the image library exists: loads the state files of
  // the cloud-server directory, deletes the expired ones and registers the
  // change listener. Nothing when states are registered already.
  static void init();
  // md5_hex of the current storage's id, ":" and the library root; absent
  // without a current storage or storage id.
  static std::optional<std::string> get_currently_active_sync_state_hash();
  // The same for storage (a run's own): absent when it is empty or has no id.
  static std::optional<std::string> get_sync_state_hash(const std::shared_ptr<RemoteStorage>& storage);
  // The registered state of hash and module ("anno-" + hash for image
  // upload), made and loaded from its file on first use; never empty.
  static std::shared_ptr<SyncStateDatabase> get_sync_state(std::string hash, SyncModule module);
  // Empties the current storage's state of module and saves it (which
  // deletes its file); VNError_Cloud_CannotResetSyncState with the save's error as cause.
  static VNErrorPtr reset_sync_state(SyncModule module);
  // Drops every registered state and the change listener, so that init runs
  // again (tests start from a fresh registry with it).
  static void clear_registry();
  // The registered states, in registration order.
  static std::vector<std::shared_ptr<SyncStateDatabase>> registered_states();
  // Replaces the clock of init's expiry and of the listener's timestamp; an
  // empty one restores the system clock.
  static void set_clock(Clock clock);
  // The library's change listener (registered by init).
  static void on_change_operation(ChangeOperation op);

  // --- items (lookups return the first match in list order)
  std::optional<SyncStateItem> find_item_by_path(const Path& path) const;
  std::optional<SyncStateItem> find_item_by_local_path(const Path& path) const;
  std::optional<SyncStateItem> find_item_by_remote_path(const Path& path) const;
  // The item of id whose version both sides last held at or before not_after
  // (a modification time, Unix seconds): the one item of id whatever its
  // time, else of several the one of the latest mod_time not past
  // not_after; none when id is empty or none fits.
  std::optional<SyncStateItem> find_agreed_item_of_id(const std::string& id, int64_t not_after) const;
  // Position of the first item whose path (or remote path) is path; -1 when none.
  int index_of_path(const Path& path) const;
  int index_of_remote_path(const Path& path) const;
  // Overwrites the first item of the same path, or appends item.
  void set_item(const SyncStateItem& item);
  // Overwrites the first item of the same remote path, or appends item.
  void set_item_by_remote_path(const SyncStateItem& item);
  // set_item for an entry pulled from the server: the items of other paths
  // that pair with its remote path go, since the server entry pairs with
  // this library entry alone now (a pull beside a deleted entry, of the
  // same id, would otherwise leave that entry's older record to be found
  // first by the remote path).
  void set_pulled_item(const SyncStateItem& item);
  // Removes the first item of that remote path; the last item takes its place.
  void remove_item_by_remote_path(const Path& path);
  // Removes the first item of library path path when it knows id (not
  // empty); the rest keep their order.
  void remove_item_of_path_and_id(const Path& path, const std::string& id);
  // Removes every item whose path is p or below it; the rest keep their order.
  void remove_items_below(const Path& p);
  // The same on the remote path.
  void remove_items_below_remote_path(const Path& p);
  // Moves every path at or below old_base to below new_base.
  void rebase_paths(const Path& old_base, const Path& new_base);
  void rebase_local_paths(const Path& old_base, const Path& new_base);
  void rebase_remote_paths(const Path& old_base, const Path& new_base);
  // A server entry moved from old_remote to new_remote to follow the
  // library's entry at local: the items at or below old_remote take the new
  // remote paths, and their library paths move from the old one's (the path
  // of the item of old_remote) to local. The other items below the old
  // library path move to local too, keeping their remote paths: their
  // library entries moved along, and an entry whose server side another
  // system moved while its action failed still knows its last sync. Items
  // standing at either new place are removed: nothing is there to pair
  // with them.
  void follow_server_move(const Path& old_remote, const Path& new_remote, const Path& local);
  // A library entry the sync moved from old_local to new_local to follow the
  // server: the items at or below old_local take the new library paths and
  // keep their remote paths, so an entry below whose action waits (a
  // deletion held back) keeps its record. Items standing at the new place
  // before are removed: nothing was there to pair with them. Unless one is
  // of the id that arriving_ids (library path after the move -> id of the
  // entry there) gives its path, and no moved item lands on it: that is the
  // arriving entry's own record, left where a server move took its folder
  // while the user moved the entry elsewhere in the library.
  void follow_library_move(const Path& old_local, const Path& new_local,
                           const std::map<std::string, std::string>& arriving_ids = {});
  // Copies of the items whose path differs from their local path, in order.
  std::vector<SyncStateItem> get_items_with_changed_local_path() const;
  // Zeroes both times of the items at or below p and the newest synced
  // time, then saves; the save's error.
  VNErrorPtr reset_items_below(const Path& p);
  // Empties the state and zeroes the newest synced time; the flag stays.
  void clear_items();
  // Copies of all items, in order.
  std::vector<SyncStateItem> get_items() const;
  // The number of items.
  std::size_t item_count() const;
  // Four lines for the sync log: the newest synced time, the flag, the item count.
  std::string dump() const;

  // --- the time of a two-way run's records
  // Begins a run at now (Unix seconds) and returns the time its records
  // carry: now, or one past every time the state holds, so that what a run
  // meets first is newer than what an earlier run recorded, also within
  // one second or after the clock went back.
  int64_t begin_run(int64_t now);
  // The time the current run's records carry (Unix seconds); the state's
  // clock before any run began.
  int64_t record_time() const;

  // --- the entries of either side that a run could not read
  // One such entry at a run: unlistable for a folder whose listing failed.
  // A folder that goes dark, or is listed again, is another entry than
  // before: what it holds was not known while the other stood.
  struct ErrorEntity {
    ErrorEntity(Path at, bool dark = false, std::string changed = {})
        : path(std::move(at)), unlistable(dark), stamp(std::move(changed)) {}
    Path path;          // on its side, from the root
    bool unlistable;    // a folder whose listing failed
    std::string stamp;  // what its parent's listing gave the folder; empty when unknown
  };
  // Records the error entities standing at this run (library and server
  // entries): one met for the first time, standing now unlistable where it
  // was not (or back), or unlistable with another stamp than when last met
  // (a move into it since), is entered with run_time (Unix seconds), or with 0
  // when the state was read from a file that kept no such times, so that
  // what stood there all along counts as met long ago; one no longer
  // standing is forgotten.
  void meet_error_entities(const std::vector<ErrorEntity>& local, const std::vector<ErrorEntity>& remote,
                           int64_t run_time);
  // When a run first met the error entity at path on that side, Unix
  // seconds; absent when none stands recorded there.
  std::optional<int64_t> error_entity_met_at(bool remote, const Path& path) const;

  // --- the state file
  // Writes the file when the state holds an item other than the single root
  // item, else deletes it. VNError_Cloud_CannotWriteSyncStateFile when the
  // write fails (the file keeps its content), also for a path that is not UTF-8.
  VNErrorPtr save();
  // Reads the file into the state: VNError_Cloud_CannotLoadSyncStateFile
  // with the read or parse error as cause; the state keeps what was read.
  VNErrorPtr load();
  // The bytes of the state file (plain stored text); empty when a path is
  // not valid UTF-8, which the file format cannot hold.
  std::vector<uint8_t> serialize() const;
  // Fills the state from file bytes: VNError_Cloud_CannotParseSyncStateFile,
  // with the decoder's or parser's error as cause where there is one.
  VNErrorPtr deserialize(const std::vector<uint8_t>& bytes);
  // Deletes the state file; a failure is ignored.
  void delete_state_file();

  // The key: the state hash, with "anno-" in front for image upload.
  const std::string& get_hash() const { return mHash; }
  // Where the state file lies.
  const std::string& get_state_file_path() const { return mStateFilePath; }
  // When the state file was last written (by a save or before a load), in
  // nanoseconds since the Unix epoch by the file system's clock; 0 when
  // unknown. Every item the file holds was recorded before that.
  int64_t get_saved_at_ns() const { return saved_at_ns_.load(); }

  // The module of the state: only the change listener consults it.
  std::atomic<SyncModule> mSyncModule{SyncModule::None};
  // The newest modification time a run recorded, Unix seconds; 0 when new
  // or reset. Stored as "last-use"; the syncers read and write it directly.
  std::atomic<int64_t> mMaxSyncedItemModificationTimestamp{0};
  // Whether the last two-way run finished without errors.
  std::atomic<bool> mLastSyncWasComplete{false};

 private:
  // The state file's modification time now; 0 when it cannot be read.
  int64_t state_file_time_ns() const;

  std::atomic<int64_t> saved_at_ns_{0};
  static int64_t now();
  // The newest of the items' last_sync and the file's modification time.
  int64_t newest_activity() const;
  int first_of(const SyncStateIndex& index, const Path& path) const;
  std::optional<SyncStateItem> find_in(const SyncStateIndex& index, const Path& path) const;
  void set_item_at(std::size_t position, const SyncStateItem& item);
  void append_item(const SyncStateItem& item);
  void rebuild_indexes();
  // The bytes of the file as text; a path that is not UTF-8 also in its
  // bytes form (SyncStateJsonText.h).
  std::string serialize_text() const;
  VNErrorPtr deserialize_locked(const std::vector<uint8_t>& bytes);

  const std::string mHash;
  const std::string mStateFilePath;
  mutable std::mutex mutex_;  // guards mItems and the indexes, and the file
  std::vector<SyncStateItem> mItems;
  SyncStateIndex by_path_;
  SyncStateIndex by_local_path_;
  SyncStateIndex by_remote_path_;
  // Side and path text of each error entity met -> when first met.
  std::vector<ErrorEntityMet> errors_met_;
  // False for a state read from a file without the error entities' times.
  bool error_times_known_ = true;
  // The time of the current run's records; unset before the first run.
  std::optional<int64_t> run_time_;
};

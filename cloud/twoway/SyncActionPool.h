#pragma once
// The plan of one two-way sync run: the library's and the server's entities
// paired folder by folder, each pair decided by how its sides changed, in
// depth-first pre-order (a folder's record before those of its content).
// Built and used on the sync worker thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "cloud/twoway/TwoWaySyncAction.h"

class DataEntity;
class RemoteStorage;
class SyncEntityTree;
class VNLock;
class SyncStateDatabase;
struct CompanyAccessSnapshot;
struct TwoWaySyncerOptions;

class SyncActionPool {
 public:
  // Whether a local and a remote child may pair in one pass.
  using MatchRule =
      std::function<bool(const std::shared_ptr<const SyncEntity>&, const std::shared_ptr<const SyncEntity>&)>;

  // Appends every record of the run: the pairs of both trees, decided (a
  // described folder alone in its folder pair paired with the other side's
  // folder of its id wherever it stands), the bundles of one entry in two
  // folders joined into one pair, a rename on one side taken by the other, a
  // bundle of another id at the old place of one so paired taken as new, then
  // protected, limited to what the user may sync (access, taken once per
  // run), with the entries that must not be touched skipped, and last every
  // deletion of an entry absent on one side held back unless proven. The
  // state records the entries of either side that could not be read.
  void create_actions(const SyncEntityTree& local, const SyncEntityTree& remote,
                      const std::shared_ptr<SyncStateDatabase>& state, const TwoWaySyncerOptions& options,
                      const CompanyAccessSnapshot& access);
  // Appends the decided record of the pair, then those of everything below it.
  void add_actions(const std::shared_ptr<SyncEntity>& local, const std::shared_ptr<SyncEntity>& remote,
                   const std::shared_ptr<SyncStateDatabase>& state, const TwoWaySyncerOptions& options);
  // The same for a pair whose change states are set (by matchChilds).
  void add_pair(TwoWaySyncAction pair, const std::shared_ptr<SyncStateDatabase>& state,
                const TwoWaySyncerOptions& options);
  // The other side's described folder of this side's id when it stands
  // elsewhere (it was moved there), else null.
  using MovedElsewhere = std::function<const SyncEntity*(const SyncEntity&)>;
  // The pairs of two children lists, undecided: an entry that could not be
  // read with the one its record names, by id and name, by id, by
  // name (never two folders of other ids when one is moved_elsewhere), a
  // synced bundle with its server directory that lost the annotation, then
  // the unpaired ones of each side.
  static std::vector<TwoWaySyncAction> matchChilds(std::vector<std::shared_ptr<SyncEntity>> local,
                                                   std::vector<std::shared_ptr<SyncEntity>> remote,
                                                   const std::shared_ptr<SyncStateDatabase>& state,
                                                   const MovedElsewhere& moved_elsewhere = {});
  // One pairing pass with rule; paired children leave both lists.
  static void match_pass(std::vector<TwoWaySyncAction>& result, std::vector<std::shared_ptr<SyncEntity>>& local,
                         std::vector<std::shared_ptr<SyncEntity>>& remote,
                         const std::shared_ptr<SyncStateDatabase>& state, const MatchRule& rule);
  // Whether remote is local's server directory without its annotation: an
  // empty folder without description at the path the sync state pairs with
  // the library bundle local.
  static bool is_bundle_missing_its_annotation(const SyncEntity& local, const SyncEntity& remote,
                                               const std::shared_ptr<SyncStateDatabase>& state);
  // Skips every folder the active user may not sync, with all below it;
  // only with "delete-local" on is a paired library folder deleted instead.
  // Does nothing unless user management is on.
  void apply_sync_access_rights(const CompanyAccessSnapshot& access, const TwoWaySyncerOptions& options);
  // The server path of a photo inside the library folder whose move out of
  // it the plan leaves out, or this run did not make; empty when none.
  std::optional<Path> photo_left_inside(const Path& folder) const;
  // The records below the server folder of the library entries whose
  // actions the run holds back, named or below a folder held back named (by
  // their ids), each moved to its entry's library path.
  std::vector<SyncStateItem> records_of_held_entries(const SyncStateDatabase& state, const Path& folder) const;
  // A pair whose server entry still lies strictly below the server folder
  // while its library entry stands elsewhere: a move out of the folder this
  // run did not make (its rename failed); null when none.
  const TwoWaySyncAction* pair_left_inside_server_folder(const Path& folder) const;
  // Skips the records whose remote (local) entity lies strictly below path.
  void skip_below_remote_path(const Path& path);
  void skip_below_local_path(const Path& path);

  // The greatest entity timestamp of all records; 0 when none is positive.
  int64_t get_newest_timestamp() const;
  // The library path of the server path remote_path: the names of its
  // nearest paired ancestor in the library, then its own remaining parts.
  Path get_local_path(const Path& remote_path) const;
  // The server path of the library path local_path, likewise.
  Path get_remote_path(const Path& local_path) const;
  // Moves every record's local (remote) entity at or below old_path to
  // below new_path; the trees see it, as they share the entities.
  void rebase_local_paths(const Path& old_path, const Path& new_path);
  void rebase_remote_paths(const Path& old_path, const Path& new_path);

  // Every lock the records hold: the run's own locks, which never refuse it.
  std::vector<std::weak_ptr<VNLock>> held_locks() const;
  // To be called when an action replaced one of its entities.
  void note_entities_replaced() { index_valid_ = false; }
  // To be called when an action added to the library what only a later run
  // can sync (a conflict copy, the content of a folder completed in its
  // directory), named by what for the log: the run then does not count as
  // complete.
  void note_local_entry_left_for_next_run(const std::string& what) {
    if (local_entry_left_.empty()) local_entry_left_ = what;
  }
  // What an action of this run so left first; empty when none did.
  const std::string& get_local_entry_left_for_next_run() const { return local_entry_left_; }

  // The time of the run (Unix seconds) that the sync state keeps for an
  // entry it cannot read when this run meets it first; unset: the clock's.
  void set_run_time(int64_t seconds) { run_time_ = seconds; }

  // The library directory the local tree was scanned from. Unset (a plan
  // without a library on disk), no directory is looked at.
  void set_library_root(Path root) { library_root_ = std::move(root); }
  // Whether path is a directory (not a link) that the library does not list:
  // it holds neither a description nor an annotation.
  static bool is_unlisted_directory(const Path& path);
  // Whether the unlisted directory at path holds anything the library does
  // not own, as a user's own directory does: a file or link other than the
  // sync's own, or one inside a directory there that the library does not
  // list either. True also when it cannot be read.
  static bool holds_entries_of_its_own(const Path& path);

  // A new empty folder below root's staging folder for an incoming entry;
  // classify_directory gives the staging folder neither kind, so neither the
  // library nor the scans list it.
  static VNResult<Path> make_incoming_staging(const Path& root);
  // Removes root's staging folder with what a killed run left in it.
  static VNErrorPtr clear_incoming_staging(const Path& root);
  // Removes staging (when still there), then root's staging folder when it
  // is empty; one that still holds something stays.
  static void release_incoming_staging(const Path& staging);

  // Called before each file transfer of a push or a pull; an error ends the
  // action with it. The run keeps its server lock fresh here.
  std::function<VNErrorPtr()> before_transfer;
  VNErrorPtr check_before_transfer() const { return before_transfer ? before_transfer() : nullptr; }
  // Takes back a deletion mark the run set (a folder's restore that failed);
  // the library's undelete unless set (a test's failing one).
  std::function<VNResult<bool>(const std::shared_ptr<DataEntity>&)> undelete_entry;
  VNResult<bool> undelete(const std::shared_ptr<DataEntity>& entity) const;
  // The storage every server operation of the actions goes to: the one set
  // (a run's own), else the current one.
  void set_storage(std::shared_ptr<RemoteStorage> storage) { storage_ = std::move(storage); }
  std::shared_ptr<RemoteStorage> get_storage() const;

  // The records in plan order.
  std::vector<TwoWaySyncAction>& get_actions() { return mActions; }
  const std::vector<TwoWaySyncAction>& get_actions() const { return mActions; }

 private:
  // Notes the described folders each tree holds once by id (moved_folders_),
  // but for a server folder that state pairs with a folder the pull described.
  void find_moved_folders(const SyncEntityTree& local, const SyncEntityTree& remote,
                          const SyncStateDatabase* state);
  // For a folder of one side alone in its folder pair whose id the other
  // side holds elsewhere: waits for that side (true), or, when it waited
  // already, appends the pair of both with the side to move and what is
  // below (true). False: not such a folder, appended as it is by the caller.
  bool wait_for_moved_folder(const std::shared_ptr<SyncEntity>& local, const std::shared_ptr<SyncEntity>& remote,
                             const std::shared_ptr<SyncStateDatabase>& state, const TwoWaySyncerOptions& options);
  using FolderSides = std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>;
  // For a folder met alone (lone: its library and server side, one unset)
  // that the library holds inside another folder the server holds inside
  // it, or the other way round: appends the pair of the folder outer on the
  // server, the library following the server (true). False: not such a one.
  bool pair_folders_moved_into_each_other(const FolderSides& lone, const std::shared_ptr<SyncStateDatabase>& state,
                                          const TwoWaySyncerOptions& options);
  void join_bundles_paired_elsewhere(const std::shared_ptr<SyncStateDatabase>& state,
                                     const TwoWaySyncerOptions& options);
  // Lets one side take the name the other gave a paired entry in its folder.
  void follow_server_renames(const std::shared_ptr<SyncStateDatabase>& state);
  // The library-only and server-only records (indices) that are one bundle.
  std::vector<std::pair<size_t, size_t>> find_bundles_paired_elsewhere(
      const std::shared_ptr<SyncStateDatabase>& state) const;
  // Whether the pair of local and remote is a move the library made onto a
  // server entry still where the state records it (the server follows).
  static bool library_moved(const SyncEntity& local, const SyncEntity& remote, const SyncStateDatabase& state);
  // Whether the pair of local and remote, each at its recorded path but in
  // folders that do not pair, left the library folder it was recorded in
  // (the user renamed that folder and moved it into a new one of the old
  // name): the library moved it, and the server follows.
  static bool moved_out_of_recorded_folder(const SyncEntity& local, const SyncEntity& remote,
                                           const SyncStateDatabase& state);
  // A server entry alone in a folder pair the server renamed, of the id of
  // the record at its library place (or under its library folder's recorded
  // path), where the user deleted the entry: the record follows it there,
  // and the deletion goes to the server.
  void keep_deletions_of_entries_moved_on_the_server(const SyncEntityTree& local, const SyncEntityTree& remote,
                                                     const std::shared_ptr<SyncStateDatabase>& state,
                                                     const TwoWaySyncerOptions& options);
  // The record whose server place is name below the old server place of
  // the library folder above place, when it lies in that folder's recorded
  // path; at receives its place in the folder now.
  static std::optional<SyncStateItem> record_from_old_server_place(const SyncEntityTree& local,
                                                                   const std::shared_ptr<SyncStateDatabase>& state,
                                                                   const Path& place, const std::string& name, Path& at);
  // The record at place, or else the one of place's name below the recorded
  // library path of the folder above it when the library moved that folder
  // since (records follow library moves only at a run).
  static std::optional<SyncStateItem> record_under_folders_old_place(const SyncEntityTree& local,
                                                                     const SyncStateDatabase& state, const Path& place);
  // The mirror: a library entry alone in a folder pair the library moved or
  // renamed, of the id of the record of its server place through the pair,
  // whose library place is empty: the record follows it here, and the
  // server's deletion comes here.
  void take_server_deletions_into_folders_moved_here(const SyncEntityTree& local, const SyncEntityTree& remote,
                                                     const std::shared_ptr<SyncStateDatabase>& state,
                                                     const TwoWaySyncerOptions& options);
  // Takes the records the pass above moved back under their folder's
  // recorded place where the entry's action ends held back or skipped.
  void leave_records_of_held_entries(const std::shared_ptr<SyncStateDatabase>& state);
  // Moves the record of a pair held back to its library entry's place where
  // another entry this run syncs stands at the record's place.
  void move_held_records_from_places_taken(const std::shared_ptr<SyncStateDatabase>& state);
  void pull_server_entries_the_library_holds_elsewhere(const SyncEntityTree& local,
                                                       const std::shared_ptr<SyncStateDatabase>& state);
  // A lone bundle at a record's place whose entry on the other side pairs
  // with a bundle of its id elsewhere is another entry: made new on that
  // side, once the paired one moved out of its place.
  void take_newcomers_at_places_paired_elsewhere(const std::shared_ptr<SyncStateDatabase>& state);
  // Takes record i so when it is one; true when it moved behind its pair.
  bool take_as_newcomer(size_t i, const std::shared_ptr<SyncStateDatabase>& state);
  // Turns the deletion of each folder above the newcomer at i that stands on
  // its side alone into a new entry of the other side.
  void take_lone_folders_above_as_new(size_t i, bool on_server);
  void restore_bundles_missing_their_annotation(const std::shared_ptr<SyncStateDatabase>& state);
  void take_missing_folder_descriptions();
  void keep_changed_content_of_deleted_folders(const std::shared_ptr<SyncStateDatabase>& state);
  void complete_unlisted_folders(const std::shared_ptr<SyncStateDatabase>& state);
  // Turns the deletions at and below the server folder at remote_path into
  // pulls of new entries: the library directory at its recorded place is
  // not the folder the record knew.
  void pull_beside_a_directory_of_its_own(const Path& remote_path);
  void skip_unreadable_and_reserved(const std::shared_ptr<SyncStateDatabase>& state);
  // Whether remote, a server folder without description or id, stands at
  // the server place of a record whose id a library bundle holds: a
  // bundle's directory that lost its annotation, moved in the library.
  static bool is_directory_of_moved_bundle(const SyncEntity& remote, const std::shared_ptr<SyncStateDatabase>& state,
                                           const std::unordered_set<std::string>& library_bundles);
  // Records in the state when this run first met each entry of either side
  // that cannot be read (DeletionProof::met_paths), before the pushes and
  // deletions ask.
  void meet_error_entities(const SyncEntityTree& local, const SyncEntityTree& remote,
                           const std::shared_ptr<SyncStateDatabase>& state);
  void hold_back_pushes_the_server_holds(const SyncEntityTree& local, const SyncEntityTree& remote,
                                         const std::shared_ptr<SyncStateDatabase>& state);
  // A server bundle pulled as new while this library holds its id at a
  // bundle paired with a server entry that cannot be read waits, named.
  void hold_back_pulls_the_library_holds();
  void delete_folders_after_what_moves_out();
  // Every deletion of an entry because it is absent on the other side goes
  // through here: one without proof (DeletionProof) is skipped with what
  // keeps it back, with all below it and each folder above it that is
  // deleted too; below a proven folder all follow it. A library folder gone
  // from the server also waits while a photo in it pairs with the server's
  // one elsewhere in a record this run leaves out; a server entry gone from
  // the library, while the library holds a photo in it at a place this run
  // leaves out.
  void hold_back_unproven_deletions(const SyncEntityTree& local, const SyncEntityTree& remote,
                                    const std::shared_ptr<SyncStateDatabase>& state);
  // Skips with error every record new on the other side than kept's
  // (local_delete: the server) whose bundle has an id kept or an entry
  // below it holds, and each new folder above one that would hold nothing
  // else.
  void hold_back_other_places_of(const std::shared_ptr<SyncEntity>& kept, bool local_delete, const VNErrorPtr& error);
  // Clears the errors of the records left out below a folder whose deletion
  // goes ahead: they go with it.
  void take_what_deleted_folders_hold();
  void skip_record_and_below(TwoWaySyncAction& action, const VNErrorPtr& error);

  // One side of a record.
  using Side = std::shared_ptr<SyncEntity> TwoWaySyncAction::*;
  // Skips with error each folder new on new_side above a path of waiting
  // that would hold nothing on that side but what waits.
  void hold_back_folders_of_waiting(const std::vector<Path>& waiting, Side new_side, const VNErrorPtr& error);
  void skip_below(Side side, const Path& path);
  void rebase(Side side, const Path& old_path, const Path& new_path);
  // The ids of the bundles on side in the plan.
  std::unordered_set<std::string> bundle_ids(Side side) const;
  // The library folders of photos that pair with server bundles in another
  // server folder without description that reads: what else such a folder
  // held went where another system moved its server copy and took that.
  std::unordered_set<std::string> folders_emptied_into_undescribed() const;
  void ensure_index() const;
  // Whether a record with both entities has its remote entity at path.
  bool is_paired_remote_path(const Path& path) const;
  bool is_paired_local_path(const Path& path) const;

  std::shared_ptr<RemoteStorage> storage_;
  std::vector<TwoWaySyncAction> mActions;
  // While the plan is made: id -> the library's and the server's folder of
  // that id, each tree's only one; and the side of such a folder met alone
  // in its folder pair, until the other side is met.
  std::unordered_map<std::string, std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>> moved_folders_;
  std::unordered_map<std::string, std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>> waiting_folders_;
  // The ids of such folders paired at the server's place before the
  // library's side was met (folders moved into each other).
  std::unordered_set<std::string> paired_early_;
  // The library place and recorded place of each entry whose records the
  // mirror pass moved to it, in the order moved.
  std::vector<std::pair<Path, Path>> records_taken_here_;
  // Path text -> index of the first record with both entities whose remote
  // (local) entity has that path; made on first use after a change.
  mutable std::unordered_map<std::string, size_t> by_remote_path_;
  mutable std::unordered_map<std::string, size_t> by_local_path_;
  mutable bool index_valid_ = false;
  std::string local_entry_left_;
  std::optional<Path> library_root_;
  std::optional<int64_t> run_time_;
};

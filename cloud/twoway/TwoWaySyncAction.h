#pragma once
// One planned step of a two-way sync run: a library entity and its server
// counterpart (either may be missing), how each side changed since the last
// sync, and what the run does about it. Made and used on the sync worker
// thread only; the entities are shared with the two trees.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/synctree/SyncEntity.h"

class ProjectFolder;
class SyncActionPool;
class SyncEntityTree;
class SyncStateDatabase;
struct SyncStateItem;
class RemoteStorage;
class VNLock;
struct TwoWaySyncerOptions;

class TwoWaySyncAction {
 public:
  // Which side of a pair across folders moves to the other's place before
  // the action: none (one folder pair), the library's entry, the server's.
  enum class Follow { none, library, server };

  // The pair with both change states found through state (may be empty:
  // no entry, both present sides NEW); NOP, UPDATE, not skipped. The
  // action records what it carries out in state.
  TwoWaySyncAction(std::shared_ptr<SyncEntity> local, std::shared_ptr<SyncEntity> remote,
                   const std::shared_ptr<SyncStateDatabase>& state);

  // Sets mAction, mDanger and mSkip from the two change states and options.
  void decide(const TwoWaySyncerOptions& options);
  // The entity the action reads from or deletes.
  std::shared_ptr<SyncEntity> get_subject_entity() const;
  // True when the subject entity has no living parent.
  bool is_root() const;
  // The subject entity's path and title.
  Path get_subject_path() const;
  std::string get_subject_title() const;

  // Takes the action's lock in the library under "lock:syncer": a read
  // lock for a push, a write lock for a pull, a recursive write lock for a
  // local delete, none otherwise and none for a skipped record. The run's
  // locks in held never conflict; a granted lock is appended to held. A
  // refusal is VNError_CannotLockPath, with the refused lock in mLock.
  VNErrorPtr lock_local(std::vector<std::weak_ptr<VNLock>>& held, const SyncActionPool& pool);
  // --- carrying out (each appends its failures to mErrors)
  // Records the unchanged pair in the sync state; nothing for one side.
  void do_nop();
  // Marks the library entity deleted under the action's own lock, so that
  // it goes to the library's deleted entries; skips the records below it
  // and forgets the state items at and below it.
  void do_delete_local(SyncActionPool& pool);
  // Deletes the server folder: first renamed to an unfinished-upload name
  // (listed as such), then deleted, so that a cut-off delete never leaves
  // a half entry under its real name. Skips the records below it; once
  // renamed, its state items and its entries of remote go.
  void do_delete_remote(SyncActionPool& pool, SyncEntityTree& remote);

  // Copies the local entity to the server (update: over its server
  // folder); a new entry appears under its name only when complete. True
  // when it is on the server and recorded; false with mErrors set.
  bool do_push(SyncActionPool& pool, SyncEntityTree& remote, bool update);
  // Brings the server entity into the library: built in a staging folder
  // and moved into place (new), or fetched file by file under temporary
  // names (update). A failed pull records and announces nothing.
  void do_pull(SyncActionPool& pool, bool update);
  // Runs the operation of mAction, after moving the side mFollow names; a
  // failed push skips the records below it.
  void execute(SyncActionPool& pool, SyncEntityTree& remote);
  // Moves the side mFollow names into the other side's folder under the
  // other's name (a taken name in the library: a free numbered one); true
  // when nothing needs to move. False with mErrors set.
  bool follow(SyncActionPool& pool, SyncEntityTree& remote);
  // The first free server path from candidate's parent and name (then
  // name-2, ...); with prefix, a leftover prefix+name folder of an
  // interrupted push that this device's list of unfinished uploads holds is
  // deleted; one that cannot be, or another system's, takes the name.
  static VNResult<Path> find_unique_remote_filename(const Path& candidate, const std::string& prefix,
                                                    RemoteStorage& storage);

  // The id of the conflict copy of the version with id and timestamp that
  // the library of the sync state key keeps: the first 24 hex digits of the
  // MD5 of id ":" timestamp (":" key when there is one) in six groups of four.
  static std::string conflict_copy_id(const std::string& id, int64_t timestamp, const std::string& key = "");

  // Hands the action's three log lines to sink: each side's change and log
  // row, then the action, its danger and whether it is skipped.
  void log(const std::function<void(const std::string&)>& sink) const;
  // The library path of the record the pair was found by; none: no record.
  const std::optional<Path>& found_at() const { return mFoundAt; }

  std::shared_ptr<SyncEntity> mLocal;   // the library side; empty: only on the server
  std::shared_ptr<SyncEntity> mRemote;  // the server side; empty: only in the library
  std::shared_ptr<VNLock> mLock;        // held on the local path while the action runs
  SyncEntityChange mLocalChange = SyncEntityChange::NA;
  SyncEntityChange mRemoteChange = SyncEntityChange::NA;
  SyncAction mAction = SyncAction::NOP;
  SyncActionDanger mDanger = SyncActionDanger::UPDATE;
  bool mSkip = false;                   // logged but not carried out
  Follow mFollow = Follow::none;        // the side that moves first
  std::vector<VNErrorPtr> mErrors;      // why the action failed or was skipped
  std::string mConflictCopy;            // title of the conflict copy the action made; empty: none

 private:
  // Whether both sides are bundles under titles of their own, other than each other's.
  bool retitled_on_either_side() const;
  std::shared_ptr<SyncStateDatabase> state_;  // the run's, given at construction
  std::optional<Path> mFoundAt;  // library path of the record the pair was found by; none: no record

  // Writes item, the pair's record (set_pulled_item after a pull). A
  // photo's record found at another library place (a move on either side
  // since) goes with it: left, it would be one more record of the id, and
  // the next run could pair the photo by neither.
  void record_pair(SyncStateDatabase& state, const SyncStateItem& item, bool pulled);

  // The run's sync state; without one (the run had no key) a soft assertion
  // names where, an error is appended and the caller changes nothing.
  std::shared_ptr<SyncStateDatabase> active_sync_state(const char* where);
  // Appends error, logs line at ERROR level unless empty; false.
  bool fail(const VNErrorPtr& error, const std::string& line);
  // An update of a data bundle both sides changed: the version it
  // overwrites must first be kept.
  bool needs_conflict_copy() const;
  // Keeps that version as a new bundle beside the entry (none when a copy
  // of its id exists), whose title goes to mConflictCopy; false with
  // mErrors set when it cannot be made.
  bool keep_conflict_copy(SyncActionPool& pool);
  // An update of a folder whose two descriptions both changed (of two ids,
  // neither an untouched default): the one it overwrites must first be kept.
  bool needs_description_copy() const;
  // Keeps that description as a file beside the folder's own, named after
  // it with "-conflict-" and the copy id (none when that file exists); it
  // no longer ends in ".ifd", so no listing takes it for a description.
  // False with mErrors set when it cannot be written.
  bool keep_description_copy(const SyncActionPool& pool);
  // The two moves of follow: the library's entry into the server's folder,
  // the server's entry into the library's. False with mErrors set.
  bool move_library_entry(SyncActionPool& pool);
  bool move_server_entry(SyncActionPool& pool, SyncEntityTree& remote);
  // After the library entry of kind type (SyncEntity::kType...) moved from
  // old_folder to new_folder (below root): the records and the plan follow
  // it, and the library is told.
  void follow_local_move(SyncActionPool& pool, const Path& root, const Path& old_folder, const Path& new_folder,
                         int type, const char* where);
  // Renames the server entry source to target, logged under tag; the plan,
  // the server tree and the records follow it. False with mErrors set.
  bool rename_server_entry(SyncActionPool& pool, SyncEntityTree& remote, SyncStateDatabase& state, const Path& source,
                           const Path& target, const char* tag, const std::string& what);
  // Fetches the server files the pull needs into folder under temporary
  // names, then puts them in place, the annotation or description last;
  // on failure nothing of a real name was touched by a download.
  VNErrorPtr fetch_into(const SyncActionPool& pool, RemoteStorage& storage, const Path& folder, bool update);
  // Makes mLock a write lock on folder (the run's locks disregarded) unless
  // it is one already; a refusal is appended and gives false.
  bool lock_for_pull(const SyncActionPool& pool, const Path& folder);
  // Gives the library folder the server's new name through its entity;
  // folder receives where the pull writes. False with mErrors set.
  bool rename_for_pull(SyncActionPool& pool, const Path& root, Path& folder);
  // A new server entry with its description or annotation (checked) into
  // parent: built in a staging folder and moved into place, completed in an
  // unlisted directory of its name that the sync state records as this
  // server folder (any other is the user's: the entry takes a free name
  // beside it), or restored into the library's own deleted folder of its
  // name and id; folder receives where it lies. False with mErrors set.
  bool pull_new_entry(SyncActionPool& pool, RemoteStorage& storage, const Path& parent, const Path& root,
                      Path& folder);
  // Brings this library's own folder, among its deleted entries, back in
  // place with the server's files: what lies in it is first marked deleted
  // on its own, so that the user's delete of it stands. When the download
  // fails, the marks are taken back and nothing else has changed; a mark
  // that cannot be taken back is appended to mErrors.
  VNErrorPtr restore_trashed_folder(const SyncActionPool& pool, RemoteStorage& storage,
                                    const std::shared_ptr<ProjectFolder>& trashed);
  // A new server folder without description: a new project folder in
  // parent, whose description is uploaded at once unless the server's
  // directory takes none.
  void pull_new_plain_folder(SyncActionPool& pool, RemoteStorage& storage, const Path& parent, const Path& root);
  // Whether the server directory of the plain folder to pull still lists as
  // one; the error in mErrors when not, or when it cannot be listed.
  bool still_lists_plain_folder(SyncActionPool& pool, RemoteStorage& storage);
  // Writes a new folder's description into its server directory; false (and
  // the folder taken back) when the upload fails.
  bool upload_new_folder_description(SyncActionPool& pool, RemoteStorage& storage,
                                     const std::shared_ptr<ProjectFolder>& folder);
  // Deletes from the library bundle at folder its annotation under any name
  // but annotation.vnm, once a fetched one stands there.
  VNErrorPtr drop_replaced_annotations(const Path& folder) const;
  // Records a pulled plain folder (library-relative path in mLocal) as of
  // mod_time (Unix seconds) and tells the library.
  void record_pulled_plain_folder(const Path& path, int64_t mod_time);
};

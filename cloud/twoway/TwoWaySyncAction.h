#pragma once
// One planned step of a two-way sync run: a library entity and its server
// counterpart (either may be missing), how each side changed since the last
// sync, and what the run does about it. Made and used on the sync worker
// thread only; the entities are shared with the two trees.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/synctree/SyncEntity.h"

class SyncActionPool;
class SyncEntityTree;
class SyncStateDatabase;
class VNLock;
struct TwoWaySyncerOptions;

class TwoWaySyncAction {
 public:
  // The pair with both change states found through state (may be empty:
  // no entry, both present sides NEW); NOP, UPDATE, not skipped.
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

  // Hands the action's three log lines to sink: each side's change and log
  // row, then the action, its danger and whether it is skipped.
  void log(const std::function<void(const std::string&)>& sink) const;

  std::shared_ptr<SyncEntity> mLocal;   // the library side; empty: only on the server
  std::shared_ptr<SyncEntity> mRemote;  // the server side; empty: only in the library
  std::shared_ptr<VNLock> mLock;        // held on the local path while the action runs
  SyncEntityChange mLocalChange = SyncEntityChange::NA;
  SyncEntityChange mRemoteChange = SyncEntityChange::NA;
  SyncAction mAction = SyncAction::NOP;
  SyncActionDanger mDanger = SyncActionDanger::UPDATE;
  bool mSkip = false;                   // logged but not carried out
  std::vector<VNErrorPtr> mErrors;      // why the action failed or was skipped
};

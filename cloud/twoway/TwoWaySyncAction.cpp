#include "cloud/twoway/TwoWaySyncAction.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "base/core/CrashLog.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/twoway/SyncActionPool.h"
#include "library/storage/ImageLibrary.h"

namespace {

// An edit always stamps a time later than the version it replaces (the
// annotation's and the description's writers see to it), so the recorded
// time alone tells an edited side from the synced version.
SyncEntityChange change_of(const std::shared_ptr<SyncEntity>& side, const std::optional<SyncStateItem>& item) {
  if (!item) return side ? SyncEntityChange::NEW : SyncEntityChange::NA;
  if (!side) return SyncEntityChange::DELETED;
  if (side->mTimestamp > item->mod_time) return SyncEntityChange::MODIFIED;
  if (side->mTimestamp == item->mod_time) return SyncEntityChange::IDLE;
  return SyncEntityChange::NEW;
}

template <typename E>
std::string name_of(E value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string side_line(const char* label, SyncEntityChange change, const std::shared_ptr<SyncEntity>& entity) {
  std::string name = name_of(change);
  if (name.size() < 8) name.insert(0, 8 - name.size(), ' ');
  return std::string(label) + name + " " + (entity ? entity->get_log_row() : "-----");
}

bool changed(SyncEntityChange change) { return change == SyncEntityChange::MODIFIED || change == SyncEntityChange::NEW; }
bool present(SyncEntityChange change) { return change == SyncEntityChange::IDLE || changed(change); }

}  // namespace

TwoWaySyncAction::TwoWaySyncAction(std::shared_ptr<SyncEntity> local, std::shared_ptr<SyncEntity> remote,
                                   const std::shared_ptr<SyncStateDatabase>& state)
    : mLocal(std::move(local)), mRemote(std::move(remote)), state_(state) {
  std::optional<SyncStateItem> item;
  if (state) {
    if (mLocal) item = state->find_item_by_path(mLocal->mPath);
    if (!item && mRemote) item = state->find_item_by_remote_path(mRemote->mPath);
    // A record left at the library place by an earlier version (a photo
    // moved away on the server, then moved back here) names another server
    // place than a later record of the id, which names this pair's: that
    // one holds the version both sides last agreed on. Taken by the older,
    // both sides read as changed, and an unchanged photo gets a conflict copy.
    if (item && mLocal && mRemote && item->remote_path != mRemote->mPath && !mLocal->mId.empty() &&
        mLocal->mId == mRemote->mId) {
      const std::optional<SyncStateItem> there = state->find_item_by_remote_path(mRemote->mPath);
      if (there && there->id == mLocal->mId && there->last_sync > item->last_sync) item = there;
    }
    // A photo moved on both sides since (a move here, another system's
    // rename there) is at neither recorded place: its record of the id
    // still tells which side changed it, where two "new" sides would make a
    // conflict copy of an unchanged version. Of several records (one left
    // at a place both sides lost), the latest version both sides still
    // hold or edited is the one they last agreed on.
    if (!item && mLocal && mRemote && mLocal->mType == SyncEntity::kTypeDataBundle &&
        mRemote->mType == SyncEntity::kTypeDataBundle && mLocal->mId == mRemote->mId)
      item = state->find_agreed_item_of_id(mLocal->mId, std::min(mLocal->mTimestamp, mRemote->mTimestamp));
  }
  if (item) mFoundAt = item->path;
  mLocalChange = change_of(mLocal, item);
  mRemoteChange = change_of(mRemote, item);
  // With the recorded photo gone from one side, a photo of another id at its
  // place on the other (a copy, another device's photo pushed there) is not
  // the one recorded: it is new there, not deleted along with it.
  if (!item) return;
  // A recorded server folder that only lost its description (another
  // system took it) holds no edit: its time is gone with it. Taken for new,
  // a folder the user deleted here would come back with a description of a
  // new id, and the other libraries' folder of the recorded id would stand
  // beside it.
  if (mRemote && mRemote->mType == SyncEntity::kTypeFolder && !mRemote->mHasIFD && mRemote->mId.empty() &&
      !mRemote->mListError && !item->id.empty() && mRemoteChange == SyncEntityChange::NEW)
    mRemoteChange = SyncEntityChange::IDLE;
  if (mLocalChange == SyncEntityChange::DELETED && mRemoteChange == SyncEntityChange::IDLE &&
      mRemote->is_photo_other_than(item->id))
    mRemoteChange = SyncEntityChange::NEW;
  if (mRemoteChange == SyncEntityChange::DELETED && mLocalChange == SyncEntityChange::IDLE &&
      mLocal->is_photo_other_than(item->id))
    mLocalChange = SyncEntityChange::NEW;
}

void TwoWaySyncAction::decide(const TwoWaySyncerOptions& options) {
  const SyncEntityChange l = mLocalChange, r = mRemoteChange;
  auto set = [this](SyncAction action, SyncActionDanger danger) {
    mAction = action;
    mDanger = danger;
  };
  if (l == SyncEntityChange::NA) {
    if (r == SyncEntityChange::NA) set(SyncAction::NOP, SyncActionDanger::SAFE);
    else if (present(r)) set(SyncAction::PULL_NEW, SyncActionDanger::SAFE);
    else soft_assert(false, "TwoWaySyncAction", "1");
  } else if (l == SyncEntityChange::DELETED) {
    if (r == SyncEntityChange::IDLE) {
      set(SyncAction::DELETE_REMOTE, SyncActionDanger::UPDATE);
    } else if (changed(r)) {
      // An edit on the server outweighs the local delete: the entry comes back.
      set(SyncAction::PULL_NEW, SyncActionDanger::CONFLICT);
    } else {
      soft_assert(false, "TwoWaySyncAction", "2");
    }
  } else if (r == SyncEntityChange::NA) {
    set(SyncAction::PUSH_NEW, SyncActionDanger::SAFE);
  } else if (r == SyncEntityChange::DELETED) {
    if (l == SyncEntityChange::IDLE) set(SyncAction::DELETE_LOCAL, SyncActionDanger::UPDATE);
    else set(SyncAction::PUSH_NEW, SyncActionDanger::CONFLICT);
  } else if (l == SyncEntityChange::IDLE) {
    if (r == SyncEntityChange::IDLE) set(SyncAction::NOP, SyncActionDanger::NO);
    else if (r == SyncEntityChange::MODIFIED) set(SyncAction::PULL_UPDATE, SyncActionDanger::UPDATE);
    else set(SyncAction::PULL_UPDATE, SyncActionDanger::CONFLICT);
  } else if (r == SyncEntityChange::IDLE) {
    if (l == SyncEntityChange::MODIFIED) set(SyncAction::PUSH_UPDATE, SyncActionDanger::UPDATE);
    else set(SyncAction::PUSH_UPDATE, SyncActionDanger::CONFLICT);
  } else {
    // Both changed: the newer one wins.
    if (mLocal->mTimestamp > mRemote->mTimestamp) set(SyncAction::PUSH_UPDATE, SyncActionDanger::CONFLICT);
    else if (mLocal->mTimestamp < mRemote->mTimestamp) set(SyncAction::PULL_UPDATE, SyncActionDanger::CONFLICT);
    // Two edits since the last sync within one second: doing nothing would
    // leave the sides apart until the next edit overwrote the other one.
    // The server's version is taken, the local one kept as a conflict copy.
    else if (l == SyncEntityChange::MODIFIED && r == SyncEntityChange::MODIFIED && !mLocal->mPath.empty())
      set(SyncAction::PULL_UPDATE, SyncActionDanger::CONFLICT);
    // Nor is one photo of one time under two titles one version: two edits
    // within that second that no record tells apart (both sides renamed
    // since, say). Taken for one, the pair would be recorded as synced and
    // stay apart for good.
    else if (retitled_on_either_side() && !mLocal->mPath.empty())
      set(SyncAction::PULL_UPDATE, SyncActionDanger::CONFLICT);
    else set(SyncAction::NOP, SyncActionDanger::SAFE);
    if (mLocal->mPath.empty()) mDanger = SyncActionDanger::UPDATE;
  }
  if ((mAction == SyncAction::DELETE_LOCAL && !options.delete_local) ||
      (mAction == SyncAction::DELETE_REMOTE && !options.delete_remote))
    mSkip = true;
}

bool TwoWaySyncAction::retitled_on_either_side() const {
  if (mLocal->mType != SyncEntity::kTypeDataBundle || mRemote->mType != SyncEntity::kTypeDataBundle) return false;
  if (mLocal->mTitle == mRemote->mTitle) return false;
  // A title that only repeats its directory's name tells of no edit: a file
  // manager's rename, the push's spelling of a name, a photo without one.
  return mLocal->mTitle != mLocal->mPath.get_last_part() || mRemote->mTitle != mRemote->mPath.get_last_part();
}

std::shared_ptr<SyncEntity> TwoWaySyncAction::get_subject_entity() const {
  switch (mAction) {
    case SyncAction::PUSH_NEW:
    case SyncAction::PUSH_UPDATE:
    case SyncAction::DELETE_LOCAL:
      return mLocal;
    case SyncAction::PULL_NEW:
    case SyncAction::PULL_UPDATE:
    case SyncAction::DELETE_REMOTE:
      return mRemote;
    default:
      return mLocal ? mLocal : mRemote;
  }
}

bool TwoWaySyncAction::is_root() const {
  const std::shared_ptr<SyncEntity> subject = get_subject_entity();
  return !subject || subject->mParent.expired();
}

Path TwoWaySyncAction::get_subject_path() const {
  const std::shared_ptr<SyncEntity> subject = get_subject_entity();
  return subject ? subject->mPath : Path();
}

std::string TwoWaySyncAction::get_subject_title() const {
  const std::shared_ptr<SyncEntity> subject = get_subject_entity();
  return subject ? subject->mTitle : std::string();
}

VNErrorPtr TwoWaySyncAction::lock_local(std::vector<std::weak_ptr<VNLock>>& held, const SyncActionPool& pool) {
  // A skipped record changes nothing, so an editor below it must not fail the run.
  if (mSkip) return nullptr;
  Path relative;
  LockMode mode = LockMode::Shared;
  bool recursive = false;
  switch (mAction) {
    case SyncAction::PUSH_NEW:
    case SyncAction::PUSH_UPDATE:
      if (!mLocal) return nullptr;
      relative = mLocal->mPath;
      break;
    case SyncAction::PULL_NEW:
    case SyncAction::PULL_UPDATE:
      if (!mRemote) return nullptr;
      relative = pool.get_local_path(mRemote->mPath);
      mode = LockMode::Exclusive;
      break;
    case SyncAction::DELETE_LOCAL:
      if (!mLocal) return nullptr;
      relative = mLocal->mPath;
      mode = LockMode::Exclusive;
      recursive = true;
      break;
    default:
      return nullptr;
  }
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path path = Path::join(library ? library->get_root_directory() : Path(), relative);
  mLock = DataLocker::get_instance().lock(path, mode, recursive, "lock:syncer", held);
  if (!mLock->is_held()) return std::make_shared<VNError_CannotLockPath>(path.to_string(), mode, mLock->get_blocking_tag());
  held.push_back(mLock);
  return nullptr;
}

void TwoWaySyncAction::log(const std::function<void(const std::string&)>& sink) const {
  sink(side_line("local:  ", mLocalChange, mLocal));
  sink(side_line("remote: ", mRemoteChange, mRemote));
  const char* follows = mFollow == Follow::library ? " / library follows" : mFollow == Follow::server ? " / server follows" : "";
  sink("-> action: " + to_string(mAction) + " danger: " + name_of(mDanger) + follows + (mSkip ? " / SKIP" : ""));
}

void TwoWaySyncAction::execute(SyncActionPool& pool, SyncEntityTree& remote) {
  constexpr const char* tag = "SyncActionCPP";
  // Both sides in one place first, so that a conflict copy lands beside it.
  if (!follow(pool, remote)) {
    if (mLocal) pool.skip_below_local_path(mLocal->mPath);
    return;
  }
  // Nothing is overwritten before the losing version of a conflict is kept.
  if (needs_conflict_copy() && !keep_conflict_copy(pool)) {
    if (mAction == SyncAction::PUSH_UPDATE) pool.skip_below_local_path(mLocal->mPath);
    return;
  }
  if (needs_description_copy() && !keep_description_copy(pool)) return;
  switch (mAction) {
    case SyncAction::NOP:
      do_nop();
      break;
    case SyncAction::PULL_NEW:
      log_info(tag, Logging::Sync, "--- pull new ---");
      do_pull(pool, false);
      break;
    case SyncAction::PULL_UPDATE:
      log_info(tag, Logging::Sync, "--- pull update ---");
      do_pull(pool, true);
      break;
    case SyncAction::PUSH_NEW:
    case SyncAction::PUSH_UPDATE: {
      const bool update = mAction == SyncAction::PUSH_UPDATE;
      log_info(tag, Logging::Sync, update ? "--- push update ---" : "--- push new ---");
      // Nothing goes into a server folder that was not made.
      if (!do_push(pool, remote, update) && mLocal) pool.skip_below_local_path(mLocal->mPath);
      break;
    }
    case SyncAction::DELETE_LOCAL:
      log_info(tag, Logging::Sync, "--- delete local ---");
      do_delete_local(pool);
      break;
    case SyncAction::DELETE_REMOTE:
      log_info(tag, Logging::Sync, "--- delete remote ---");
      do_delete_remote(pool, remote);
      break;
    default:
      break;
  }
}

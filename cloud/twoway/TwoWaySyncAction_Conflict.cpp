// Both sides changed a data bundle: before the newer version overwrites the
// other, the other is kept as a new bundle beside it in the library, which
// the next run pushes, so both devices end with both versions.
#include <cstdio>
#include <string>

#include "base/core/Digest.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

// Keeps the version that a two-way update is about to overwrite. One predicate picks data bundles
// planned as conflicts, the other picks folders whose descriptions changed on both sides. The
// matching keeper takes the losing side, the library's for PULL_UPDATE and the server's for
// PUSH_UPDATE, and stores it in the library under a name or id from conflict_copy_id. Because that
// id is derived, a repeated keeper finds the earlier copy and succeeds without making another. A
// keeper may read the losing version from where it still lies, so it has to run before the
// transfer.
constexpr const char* kConflictTag = "SyncActionCPP";

}  // namespace

// The hashed text is id:timestamp, with :key added only when a key is given: id "ab", time 1700
// and key "k" hash "ab:1700:k", without the key "ab:1700". Changing this text or the grouping
// below would give existing copies other ids, and they would be made a second time.
std::string TwoWaySyncAction::conflict_copy_id(const std::string& id, int64_t timestamp, const std::string& key) {
  // Derived, not random: a repeated run finds the copy it made before. Two
  // libraries each keep a version of their own, even when both versions
  // carry one time (edits within one second): their copies are two photos.
  const std::string hex = md5_hex(id + ":" + std::to_string(timestamp) + (key.empty() ? "" : ":" + key));
  std::string out;
  // Six groups of four use the first 24 of the 32 hex digits; with five dashes the id has 29
  // characters.
  for (int group = 0; group < 6; ++group) {
    if (group > 0) out += '-';
    out += hex.substr(static_cast<size_t>(group) * 4, 4);
  }
  return out;
}

// Only the two update actions overwrite a version that exists on both sides, so no other action
// needs a copy.
bool TwoWaySyncAction::needs_conflict_copy() const {
  return mDanger == SyncActionDanger::CONFLICT && mLocal && mRemote && mRemote->mType == SyncEntity::kTypeDataBundle &&
         mLocal->mType == SyncEntity::kTypeDataBundle &&
         (mAction == SyncAction::PULL_UPDATE || mAction == SyncAction::PUSH_UPDATE);
}

// Unlike the bundle test, this does not look at mDanger but at the two recorded changes.
bool TwoWaySyncAction::needs_description_copy() const {
  auto changed = [](SyncEntityChange c) { return c == SyncEntityChange::MODIFIED || c == SyncEntityChange::NEW; };
  // With equal ids, two changes are enough. With different ids, both descriptions must also have
  // been touched, so one that is still untouched is not worth a copy.
  return mLocal && mRemote && mLocal->mType == SyncEntity::kTypeFolder && mRemote->mType == SyncEntity::kTypeFolder &&
         mLocal->mHasIFD && mRemote->mHasIFD &&
         (mLocal->mId == mRemote->mId || (!mLocal->mUntouchedDescription && !mRemote->mUntouchedDescription)) &&
         changed(mLocalChange) && changed(mRemoteChange) &&
         (mAction == SyncAction::PULL_UPDATE || mAction == SyncAction::PUSH_UPDATE);
}

bool TwoWaySyncAction::keep_description_copy(const SyncActionPool& pool) {
  const bool remote_wins = mAction == SyncAction::PULL_UPDATE;
  const std::shared_ptr<SyncEntity>& kept = remote_wins ? mLocal : mRemote;
  const SyncEntityFile* description = nullptr;
  // When several files carry the description type, the last one counts; with none, the pointer
  // stays null and the check below fails the action.
  for (const SyncEntityFile& file : kept->mFiles)
    if (file.mMime == SyncEntity::kFolderDescriptionMime) description = &file;
  const std::string line = std::string("conflict: keep the ") + (remote_wins ? "library" : "server") +
                           " description of " + mLocal->mPath.to_string() + " as a copy";
  log_info(kConflictTag, Logging::Sync, line);
  ImageLibrary* library = ImageLibrary::get_instance();
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  if (!library || !storage || !description)
    return fail(std::make_shared<VNError_InternalError>("a description conflict without library, storage or file"),
                line + " -> failure");
  const Path folder = Path::join(library->get_root_directory(), mLocal->mPath);
  // The copy lies in the same folder, as the description's file name plus "-conflict-" and the id.
  // No key is passed, so the name depends only on the losing side's id and time.
  const Path copy = folder / (description->mFilename + "-conflict-" + conflict_copy_id(kept->mId, kept->mTimestamp));
  if (file_exists(copy)) {
    log_info(kConflictTag, Logging::Sync, line + " -> kept before");
    return true;
  }
  VNErrorPtr failed;
  if (remote_wins) {
    // The library's description is read from disk at this moment, not taken from the scanned
    // entity.
    VNResult<std::vector<uint8_t>> bytes = read_file(folder / description->mFilename);
    failed = bytes.ok() ? write_with_backup(copy, bytes.value()).get_error() : bytes.get_error();
  } else if (!description->mContent.empty()) {
    // The scan already holds the content, so no download is needed.
    failed = write_with_backup(copy, description->mContent).get_error();
  } else {
    // Under a hidden name until whole, so that a cut-off download is never taken for the copy.
    const Path arriving = folder / ("." + copy.get_last_part() + ".incoming");
    failed = storage->download_file(mRemote->mPath / description->mFilename, arriving);
    // Source and target share a folder, so the rename puts the finished file in place in one step.
    // The error is built at once, before another call can change errno.
    if (!failed && ::rename(arriving.to_string().c_str(), copy.to_string().c_str()) != 0)
      failed = errno_error_for_file(arriving);
    if (failed) (void)delete_file(arriving);
  }
  if (failed) return fail(failed, line + " -> failure");
  log_info(kConflictTag, Logging::Sync, line + " -> success: " + copy.to_string());
  return true;
}

// Unlike a description, the losing bundle becomes a library entry of its own, built by the same
// import whichever side it comes from.
bool TwoWaySyncAction::keep_conflict_copy(SyncActionPool& pool) {
  const bool remote_wins = mAction == SyncAction::PULL_UPDATE;
  const std::shared_ptr<SyncEntity>& kept = remote_wins ? mLocal : mRemote;
  const std::string id = conflict_copy_id(kept->mId, kept->mTimestamp, state_ ? state_->get_hash() : "");
  const std::string line = std::string("conflict: keep the ") + (remote_wins ? "library" : "server") +
                           " version of " + mLocal->mPath.to_string() + " as a copy";
  log_info(kConflictTag, Logging::Sync, line);
  // An earlier run's copy is by now an ordinary library entry, so it shows up as the local side of
  // some action in this run's plan.
  for (const TwoWaySyncAction& action : pool.get_actions())
    if (action.mLocal && action.mLocal->mId == id) {
      log_info(kConflictTag, Logging::Sync, line + " -> kept before");
      return true;
    }
  ImageLibrary* library = ImageLibrary::get_instance();
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  if (!library || !storage) return fail(std::make_shared<VNError_InternalError>("a conflict without library or storage"), line + " -> failure");
  const Path root = library->get_root_directory();
  const Path full = Path::join(root, mLocal->mPath);
  // The copy is created in the folder that holds the original.
  VNResult<std::shared_ptr<ProjectFolder>> parent = ProjectFolder::open(full.get_parent(), false);
  if (!parent.ok()) return fail(parent.get_error(), line + " -> failure");

  std::shared_ptr<const DataBundle> source;
  Path staging;
  if (remote_wins) {
    VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(full.to_string(), 1);
    if (!opened.ok()) return fail(opened.get_error(), line + " -> failure");
    // The cast gives null for an entry that is not a bundle, which is caught before the import.
    source = std::dynamic_pointer_cast<DataBundle>(opened.value());
  } else {
    // The server's version comes into the staging place first, whole.
    VNResult<Path> made = SyncActionPool::make_incoming_staging(root);
    if (!made.ok()) return fail(made.get_error(), line + " -> failure");
    staging = made.value();
    // With update false, every file of the server entry is fetched, not just the changed ones, as
    // the staging place starts without the library's files.
    if (VNErrorPtr failed = fetch_into(pool, *storage, staging, false)) {
      SyncActionPool::release_incoming_staging(staging);
      return fail(failed, line + " -> failure");
    }
    auto staged = std::make_shared<DataBundle>();
    if (VNErrorPtr failed = staged->load(staging)) {
      SyncActionPool::release_incoming_staging(staging);
      return fail(failed, line + " -> failure");
    }
    source = staged;
  }
  // Only the library branch can arrive here with null, so there is no staging place to release.
  if (!source) return fail(std::make_shared<VNError_InternalError>("a conflict copy of no bundle"), line + " -> failure");
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = parent.value();
  // Passing the derived id is what lets the search above recognise this copy in a later run.
  VNResult<std::shared_ptr<DataBundle>> copy =
      logic.import_copy_of_bundle(source, false, true, translate("sync:conflict-copy-tag"), id);
  // Released only after the import, which reads the staged bundle, but before its result is
  // checked, so that a failed import leaves no staging place behind either.
  if (!staging.empty()) SyncActionPool::release_incoming_staging(staging);
  if (!copy.ok()) return fail(copy.get_error(), line + " -> failure");
  log_info(kConflictTag, Logging::Sync, line + " -> success: " + copy.value()->get_path().to_string());
  // Set only when this run made the copy; a copy kept before leaves it as it was.
  mConflictCopy = copy.value()->get_title();
  // The copy is in no tree of this run: only the next run pushes it, and
  // that run must not take the library for unchanged.
  pool.note_local_entry_left_for_next_run("conflict copy");
  return true;
}

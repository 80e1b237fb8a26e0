/*
 * Renames a bundle in two stages: the title is written to the VNM file first, then the directory
 * is renamed to match. The constructor decides once whether there is anything to do, and the other
 * methods rely on that flag. After the title is stored, each way out of rename() broadcasts one
 * change: metadata_changed when the directory kept its name, path_changed when it moved. The title
 * search is a free function because RenameFolderLogic uses it too.
 */
#include "library/operations/RenameDataBundleLogic.h"

#include <utility>

#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/ChangeOperation.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"
#include "library/storage/VNError_DataBundle_CannotRenameFolder.h"

namespace {

// old_path goes into the record only for path_changed; callers sending metadata_changed pass an
// empty Path.
void send(const Path& path, int32_t kind, const Path& old_path, const char* origin) {
  ChangeOperation op(path.to_string(), ChangeOperation::data_bundle, kind, origin);
  if (kind == ChangeOperation::path_changed) op.old_path = old_path.to_string();
  ChangeOperation copy(op);
  ImageLibrary::broadcast_entity_operation_notification(copy);
}

}  // namespace

// Unreadable entries are skipped, and the kind of entry is not looked at, so a folder and a bundle
// with equal titles count as a match. The comparison is exact: "Roof" does not match "roof".
bool title_exists_in_directory(const Path& directory, const std::string& title, bool ignore_deleted) {
  auto listing = ProjectFolder::list_folder_content(directory);
  if (!listing.ok()) return false;
  for (const FolderContentEntry& entry : listing.value()) {
    if (entry.error || !entry.entity) continue;
    if (ignore_deleted && entry.entity->get_deletion_timestamp() != 0) continue;
    if (entry.entity->get_title() == title) return true;
  }
  return false;
}

// A null bundle leaves title_changed false, which keeps the other methods from dereferencing it.
RenameDataBundleLogic::RenameDataBundleLogic(std::shared_ptr<DataBundle> b, std::string title)
    : bundle(std::move(b)), new_title(std::move(title)) {
  title_changed = bundle && bundle->get_title() != new_title;
}

bool RenameDataBundleLogic::title_exists_among_siblings(bool ignore_deleted) {
  if (!title_changed) return false;
  return title_exists_in_directory(bundle->get_path().get_parent(), new_title, ignore_deleted);
}

RenameResult RenameDataBundleLogic::rename() {
  RenameResult result;
  if (!title_changed) return result;
  RemnantSweep::sweep_folder(bundle->get_path().get_parent());
  // Kept before set_title overwrites it, for the way back when writing fails.
  const std::string old_title = bundle->get_vnm_file()->title;
  bundle->get_vnm_file()->set_title(new_title);
  if (VNErrorPtr err = bundle->write_vnm_file()) {
    // The title that could not be stored must not reach the next save, nor
    // make a second try look like no change.
    bundle->get_vnm_file()->set_title(old_title);
    result.status = RenameResult::failed;
    result.error = err;
    return result;
  }
  // Must be read before rename_folder: after a successful rename, get_path() gives the new
  // location, and listeners need both.
  const Path old_path = bundle->get_path();
  // The directory name can differ from the title: it is made valid first and gets a counter when
  // the name is taken.
  std::string valid = make_valid_filename(new_title, FilenameRules_Linux, 2);
  UniqueFilenameGenerator_AppendNumber generator;
  generator.set_base_name(valid, false);
  auto free = generate_unique_filename(old_path.get_parent(), generator);
  if (!free.ok()) {
    // The new title is saved: the browser must show it.
    send(old_path, ChangeOperation::metadata_changed, Path(), "RenameDataBundleLogic::rename/A");
    // Reported as failed although the title is stored, because no directory name was found to try;
    // title_only is kept for a rename that was tried and refused.
    result.status = RenameResult::failed;
    result.error = VNError_DataBundle_CannotRenameFolder::with_cause(old_path.to_string(), free.get_error());
    return result;
  }
  if (VNErrorPtr err = bundle->rename_folder(generator.get_name())) {
    send(old_path, ChangeOperation::metadata_changed, Path(), "RenameDataBundleLogic::rename/A");
    result.status = RenameResult::title_only;
    result.error = err;
    return result;
  }
  // Sent only after the directory has moved, since the record carries the new path as its subject.
  send(bundle->get_path(), ChangeOperation::path_changed, old_path, "RenameDataBundleLogic::rename/B");
  return result;
}

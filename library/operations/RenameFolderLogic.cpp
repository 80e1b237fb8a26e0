/*
 * Renames a project folder the way a bundle is renamed, with the title kept as folder_name in the
 * folder's IFDFile. The constructor compares titles once; rename() then saves the new title, looks
 * for a free directory name and moves the directory. Saving comes first, so a later failure still
 * leaves the new title stored, and listeners are then told of a metadata change instead of a new
 * path.
 */
#include "library/operations/RenameFolderLogic.h"

#include <utility>

#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/ChangeOperation.h"
#include "library/operations/RenameDataBundleLogic.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "library/storage/RemnantSweep.h"

namespace {

// Differs from the bundle's sender in the entity type, project_folder, which tells listeners what
// kind of entry the path belongs to.
void send_folder_change(const Path& path, int32_t kind, const Path& old_path, const char* origin) {
  ChangeOperation op(path.to_string(), ChangeOperation::project_folder, kind, origin);
  if (kind == ChangeOperation::path_changed) op.old_path = old_path.to_string();
  ChangeOperation copy(op);
  ImageLibrary::broadcast_entity_operation_notification(copy);
}

}  // namespace

RenameFolderLogic::RenameFolderLogic(std::shared_ptr<ProjectFolder> f, std::string title)
    : folder(std::move(f)), new_title(std::move(title)) {
  // A null folder or one without an IFDFile counts as unchanged, so rename() does nothing for it
  // and returns the default status, done.
  title_changed = folder && folder->get_ifd() && folder->get_ifd()->folder_name != new_title;
}

bool RenameFolderLogic::title_exists_among_siblings(bool ignore_deleted) {
  if (!title_changed) return false;
  // The search covers bundles as well as folders, so a bundle beside this folder with the same
  // title also gives true.
  return title_exists_in_directory(folder->get_path().get_parent(), new_title, ignore_deleted);
}

RenameResult RenameFolderLogic::rename() {
  RenameResult result;
  if (!title_changed) return result;
  RemnantSweep::sweep_folder(folder->get_path().get_parent());
  folder->get_ifd()->folder_name = new_title;
  // folder_name was assigned directly on the IFDFile, so the folder is marked as modified here,
  // before save() is called.
  folder->set_ifd_state(ProjectFolder::IFDState::Modified);
  auto saved = folder->save();
  if (!saved.ok()) {
    result.status = RenameResult::failed;
    result.error = saved.get_error();
    return result;
  }
  // Taken while the directory still has its former name; it also supplies the parent in which the
  // new name must be free.
  const Path old_path = folder->get_path();
  std::string valid = make_valid_filename(new_title, FilenameRules_Linux, 2);
  UniqueFilenameGenerator_AppendNumber generator;
  generator.set_base_name(valid, false);
  auto free = generate_unique_filename(old_path.get_parent(), generator);
  if (!free.ok()) {
    // The new title is saved: the browser must show it.
    send_folder_change(old_path, ChangeOperation::metadata_changed, Path(), "RenameFolderLogic::rename/A");
    auto e = std::make_shared<VNError_ProjectFolder_CannotRenameFolder>(old_path.to_string());
    e->set_cause(free.get_error());
    result.status = RenameResult::failed;
    result.error = e;
    return result;
  }
  // A free name can be taken between the search and this call, so the rename can still fail; the
  // stored title then stands with the old directory name.
  auto renamed = folder->rename_folder(generator.get_name());
  if (!renamed.ok()) {
    send_folder_change(old_path, ChangeOperation::metadata_changed, Path(), "RenameFolderLogic::rename/A");
    result.status = RenameResult::title_only;
    result.error = renamed.get_error();
    return result;
  }
  send_folder_change(folder->get_path(), ChangeOperation::path_changed, old_path, "RenameFolderLogic::rename/B");
  return result;
}

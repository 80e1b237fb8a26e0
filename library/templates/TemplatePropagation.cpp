#include "library/templates/TemplatePropagation.h"

#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/templates/VNError_Template_CannotPropagate.h"

namespace {

// Whether the entity's own first template is an older object of tmpl.
bool holds_other_version(DataEntity& entity, const std::shared_ptr<EntityTemplate>& tmpl) {
  if (!entity.has_template()) return false;
  const std::vector<std::shared_ptr<EntityTemplate>> own = entity.get_templates();
  if (own.empty() || !own.front()) return false;
  return own.front()->get_id() == tmpl->get_id() && own.front() != tmpl;
}

void announce_content_changed(DataEntity& entity) {
  ChangeOperation op(entity.get_path().to_string(),
                     entity.is_data_bundle() ? ChangeOperation::data_bundle : ChangeOperation::project_folder,
                     ChangeOperation::content_changed, "propagate_template_to_folder_content");
  ImageLibrary::broadcast_entity_operation_notification(op);
}

// Replaces the template of one entry under its lock; false when the entry
// was busy and so was not changed (nor may it be entered).
bool replace_in_entry(const FolderContentEntry& entry, const std::shared_ptr<EntityTemplate>& tmpl,
                      const std::vector<std::weak_ptr<VNLock>>& held, std::vector<VNErrorPtr>& failures) {
  DataEntity& entity = *entry.entity;
  const Path path = entity.get_path();
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(path, LockMode::Exclusive, false, "lock:propagate-template", held);
  // An editor still has the file open: its next save would undo ours.
  if (!lock->is_held()) {
    failures.push_back(
        std::make_shared<VNError_CannotLockPath>(path.to_string(), LockMode::Exclusive, lock->get_blocking_tag()));
    return false;
  }
  entity.remove_all_templates();
  entity.set_template(tmpl);
  VNErrorPtr failed;
  if (entry.folder) {
    entry.folder->set_ifd_state(ProjectFolder::IFDState::Modified);
    failed = entry.folder->save().get_error();
  } else if (entry.bundle) {
    failed = entry.bundle->write_vnm_file();
  }
  lock->release();
  if (failed)
    failures.push_back(failed);
  else
    announce_content_changed(entity);
  return true;
}

void propagate_into(const Path& directory, const std::shared_ptr<EntityTemplate>& tmpl,
                    const std::vector<std::weak_ptr<VNLock>>& held, std::vector<VNErrorPtr>& failures) {
  VNResult<std::vector<FolderContentEntry>> listed = ProjectFolder::list_folder_content(directory);
  if (!listed.ok()) return;
  for (const FolderContentEntry& entry : listed.value()) {
    if (!entry.entity || !holds_other_version(*entry.entity, tmpl)) continue;
    if (!replace_in_entry(entry, tmpl, held, failures)) continue;
    if (entry.folder) propagate_into(entry.folder->get_path(), tmpl, held, failures);
  }
}

}  // namespace

VNResult<void> propagate_template_to_folder_content(const std::shared_ptr<ProjectFolder>& folder,
                                                    const std::shared_ptr<EntityTemplate>& tmpl,
                                                    const std::vector<std::weak_ptr<VNLock>>& held) {
  if (!folder || !tmpl) return VNResult<void>();
  std::vector<VNErrorPtr> failures;
  propagate_into(folder->get_path(), tmpl, held, failures);
  if (failures.empty()) return VNResult<void>();
  auto error = std::make_shared<VNError_Template_CannotPropagate>(tmpl->get_name());
  error->causes = std::move(failures);
  return VNErrorPtr(error);
}

#include "library/operations/DeleteFolderLogic.h"

#include <ctime>

#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "library/operations/DeleteLogicErrors.h"
#include "library/storage/DataEntity.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"

namespace {

void send(const std::shared_ptr<DataEntity>& entity, int32_t kind, const char* origin) {
  ChangeOperation op(entity->get_path().to_string(),
                     entity->is_data_bundle() ? ChangeOperation::data_bundle : ChangeOperation::project_folder, kind,
                     origin);
  ChangeOperation copy(op);
  ImageLibrary::broadcast_entity_operation_notification(copy);
}

}  // namespace

VNErrorPtr DeleteFolderLogic::mark_delete_dataEntity(const std::shared_ptr<DataEntity>& entity) {
  if (entity->get_deletion_timestamp() == 0) {
    send(entity, ChangeOperation::will_mark_deleted, "DeleteFolderLogic::mark_delete_dataEntity/A");
    if (VNErrorPtr err = entity->set_deletion_timestamp(static_cast<int64_t>(std::time(nullptr))))
      return VNError_DeleteLogic_CannotMarkAsDeleted::with_cause(entity->get_title(), err);
  }
  send(entity, ChangeOperation::marked_deleted, "DeleteFolderLogic::mark_delete_dataEntity/B");
  return nullptr;
}

VNErrorPtr DeleteFolderLogic::delete_final_dataEntity(const std::shared_ptr<DataEntity>& entity,
                                                      const std::vector<std::weak_ptr<VNLock>>& held) {
  const Path path = entity->get_path();
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(path, LockMode::Exclusive, true, "lock:DeleteFolderLogic", held);
  // An editor, a render or a sync still at work on the entry keeps it.
  if (!lock->is_held())
    return std::make_shared<VNError_CannotLockPath>(path.to_string(), LockMode::Exclusive, lock->get_blocking_tag());
  struct Release {
    std::shared_ptr<VNLock>& l;
    ~Release() { l->release(); }
  } release{lock};
  RemnantSweep::sweep_folder(path.get_parent());
  send(entity, ChangeOperation::will_delete, "DeleteFolderLogic::delete_final_dataEntity/A");
  if (VNErrorPtr err = entity->delete_from_disk())
    return VNError_DeleteLogic_CannotDelete::with_cause(entity->get_title(), err);
  send(entity, ChangeOperation::deleted, "DeleteFolderLogic::delete_final_dataEntity/B");
  return nullptr;
}

void DeleteFolderLogic::install_final_removal(ImageLibrary& library) {
  library.set_final_removal([](const std::shared_ptr<DataEntity>& entity) { return delete_final_dataEntity(entity); });
}

VNResult<bool> undelete_entity(const std::shared_ptr<DataEntity>& entity) {
  if (entity->get_deletion_timestamp() == 0) return false;
  if (VNErrorPtr err = entity->set_deletion_timestamp(0))
    return VNError_Entity_CannotUndelete::with_cause(entity->get_title(), err);
  // Caches and the sync state follow the restored entry.
  send(entity, ChangeOperation::metadata_changed, "DeleteFolderLogic::undelete_entity");
  return true;
}

bool folder_has_content(const std::shared_ptr<ProjectFolder>& folder, const std::vector<std::weak_ptr<VNLock>>& held) {
  auto content = ProjectFolder::list_folder_content(folder->get_path(), held);
  return content.ok() && !content.value().empty();
}

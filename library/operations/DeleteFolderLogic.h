#pragma once
// Marking library entries as deleted, deleting them for good and restoring
// them, each step announced to the library's listeners.

#include <memory>
#include <vector>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class DataEntity;
class ImageLibrary;
class ProjectFolder;
class VNLock;

class DeleteFolderLogic {
 public:
  // Stores the current time as the entity's deletion time; an entity
  // already marked keeps its time and only marked_deleted is sent.
  static VNErrorPtr mark_delete_dataEntity(const std::shared_ptr<DataEntity>& entity);
  // Removes the entity with everything below it under a recursive write
  // lock. A refused lock stops it with VNError_CannotLockPath naming the
  // holder; a caller that holds a lock on the path passes it in held.
  static VNErrorPtr delete_final_dataEntity(const std::shared_ptr<DataEntity>& entity,
                                            const std::vector<std::weak_ptr<VNLock>>& held = {});
  // Makes the purge of library use delete_final_dataEntity.
  static void install_final_removal(ImageLibrary& library);
};

// Clears the deletion mark: true when it was cleared, false when there was
// none; announced as metadata_changed.
VNResult<bool> undelete_entity(const std::shared_ptr<DataEntity>& entity);
// True when the folder lists at least one entry of any kind. A caller that
// holds a lock on the folder (a delete lock) passes it in held: otherwise
// its own lock hides every entry.
bool folder_has_content(const std::shared_ptr<ProjectFolder>& folder,
                        const std::vector<std::weak_ptr<VNLock>>& held = {});

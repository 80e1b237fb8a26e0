#include "desktop/library/AdaptAccessRights.h"

#include <vector>

#include "library/prefs/AdaptAccessMode.h"
#include "library/storage/DataEntity.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ProjectFolder.h"

void adapt_access_rights(const std::shared_ptr<DataEntity>& entity, int mode, const AccessRights& rights) {
  if (!entity) return;
  if (mode == static_cast<int>(AdaptAccessMode::Replace))
    entity->set_access_rights_if_changed(rights);
  else if (mode == static_cast<int>(AdaptAccessMode::Add))
    entity->merge_access_rights(rights);
  else
    return;
  if (entity->is_data_bundle()) return;
  auto folder = std::dynamic_pointer_cast<ProjectFolder>(entity);
  if (!folder) return;
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(*folder);
  if (!content.ok()) return;
  for (const FolderContentEntry& entry : content.value()) adapt_access_rights(entry.entity, mode, rights);
}

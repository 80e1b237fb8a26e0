#include "desktop/library/QtUiFunc_MoveEntities.h"

#include <utility>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/library/AdaptAccessRights.h"
#include "desktop/library/DialogAdaptPermissionsDuringMove.h"
#include "desktop/library/DialogTargetFolder.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/prefs/AdaptAccessMode.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

// Taking an entry away from a folder counts as deleting it there.
bool move_sources_allowed(const std::vector<std::shared_ptr<DataEntity>>& entities) {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs) return true;
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    if (!entity) continue;
    VNResult<std::shared_ptr<ProjectFolder>> parent = entity->get_parent_folder();
    if (!parent.ok() || !parent.value()) continue;
    if (!prefs->company_prefs().may_delete(parent.value())) return false;
  }
  return true;
}

bool lies_in(const std::shared_ptr<DataEntity>& entity, const Path& folder) {
  return entity->get_path().get_parent() == folder;
}

// How the lists of the entities that will move follow the destination's:
// asked once, before anything moves, when a moved folder's list differs
// and the company preference says "ask". Keep when no folder differs.
int choose_access_adaptation(QWidget* parent, const AccessRights& destination_rights, const Path& destination,
                             const std::vector<std::shared_ptr<DataEntity>>& entities) {
  bool differs = false;
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    // An entity already in the destination stays and keeps its list.
    if (!entity || entity->is_data_bundle() || lies_in(entity, destination)) continue;
    if (!entity->get_access_rights().same_entries_as(destination_rights)) {
      differs = true;
      break;
    }
  }
  if (!differs) return static_cast<int>(AdaptAccessMode::Keep);
  AppPreferences* prefs = AppPreferences::get_instance();
  const AdaptAccessMode mode = prefs ? prefs->company_prefs().adapt_access_when_moving_in_folder : AdaptAccessMode::Ask;
  if (mode != AdaptAccessMode::Ask) return static_cast<int>(mode);
  DialogAdaptPermissionsDuringMove dialog(parent);
  // Escape and the close button apply the checked choice, as OK does.
  dialog.exec();
  return dialog.get_choice();
}

}  // namespace

void QtUiFunc_MoveEntities(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities,
                           std::shared_ptr<ProjectFolder> start_folder) {
  if (!start_folder) return;
  if (!move_sources_allowed(entities)) {
    show_message_dialog(MessageType_Warning, translate("image-library:company-policy:may-not-delete-here"), nullptr);
    return;
  }

  std::shared_ptr<ProjectFolder> destination;
  {
    DialogTargetFolder dialog(parent, std::move(start_folder));
    if (dialog.exec() != QDialog::Accepted) return;
    destination = dialog.get_selected_folder();
  }
  if (!destination) return;
  const Path target = destination->get_path();

  for (const std::shared_ptr<DataEntity>& entity : entities) {
    if (!entity) continue;
    const Path path = entity->get_path();
    if (target.is_below_or_equal(path)) {
      show_message_dialog(MessageType_Error,
                          VNError::translate_with_args("entities:cannot_move_folder:into_itself", path.get_last_part()),
                          nullptr);
      return;
    }
  }

  ImageLibrary* library = ImageLibrary::get_instance();
  const bool into_root = library && target == library->get_root_directory();
  // A copy: adapting a moved folder must not change what the next entity gets.
  const AccessRights rights = destination->get_access_rights();
  const int mode =
      into_root ? static_cast<int>(AdaptAccessMode::Keep) : choose_access_adaptation(parent, rights, target, entities);

  MoveEntityLogic logic;
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    if (!entity) continue;
    const bool stays = lies_in(entity, target);
    logic.set_up(entity, target.to_string());
    // A name already taken in the destination gets a free number, in the title too.
    logic.conflict_mode = 2;
    if (VNErrorPtr error = logic.do_move()) {
      show_error_dialog(error, QString());
      continue;
    }
    // Adapted only once it has moved: an entry that stayed keeps its list.
    if (!stays) adapt_access_rights(entity, mode, rights);
  }
}

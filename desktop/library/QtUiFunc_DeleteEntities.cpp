/*
 * Takes the selected entries one at a time through parent lookup, company policy, exclusive lock,
 * question and deletion. Null entries, entries without a parent folder and entries the policy
 * protects are skipped. An entry in use or a refused question returns from the function, and
 * whatever was handled before that stays handled.
 */
#include "desktop/library/QtUiFunc_DeleteEntities.h"

#include <QCoreApplication>

#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"

void QtUiFunc_DeleteEntities(const std::vector<std::shared_ptr<DataEntity>>& entities) {
  AppPreferences* prefs = AppPreferences::get_instance();
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    if (!entity) continue;
    VNResult<std::shared_ptr<ProjectFolder>> parent = entity->get_parent_folder();
    if (!parent.ok() || !parent.value()) continue;
    if (prefs && !prefs->company_prefs().may_delete(parent.value())) {
      show_message_dialog(MessageType_Warning, translate("image-library:company-policy:may-not-delete-here"), nullptr);
      continue;
    }
    const bool is_bundle = entity->is_data_bundle();
    // Taken before the content check and the question, and kept in a local until the end of this
    // pass, so the entry stays locked while the user decides.
    const std::shared_ptr<VNLock> lock =
        DataLocker::get_instance().lock(entity->get_path(), LockMode::Exclusive, true, "lock:delete-entity");
    if (!lock->is_held()) {
      const char* id = is_bundle ? "entities:cannot_delete_image:in_use" : "entities:cannot_delete_folder:in_use";
      show_message_dialog(MessageType_Error,
                          VNError::translate_with_args(id, entity->get_title(), lock->get_conflict_text()), nullptr);
      return;
    }
    if (!is_bundle) {
      auto folder = std::dynamic_pointer_cast<ProjectFolder>(entity);
      if (folder && folder_has_content(folder, {lock})) {
        const QString question =
            QCoreApplication::translate("QtUiFunc_DeleteEntities",
                                        "Folder '%1' contains data. Do you really want to delete this?")
                .arg(QString::fromStdString(entity->get_title()));
        // No ends the whole run: with A, B and C selected and No at B, A is already handled and C
        // is never reached.
        if (!ask_yes_no_dialog(MessageType_Info, question)) return;
      }
    }
    // Zero selects the final removal, any other value the deletion mark; without preferences the
    // default constant decides.
    const int32_t delay = prefs ? prefs->purge_delay_minutes : kDefaultPurgeDelayMinutes;
    // Without a delay the entry goes at once; the delete lock stays held and
    // is handed to the removal, so that nothing can take the entry between.
    VNErrorPtr error = delay != 0 ? DeleteFolderLogic::mark_delete_dataEntity(entity)
                                  : DeleteFolderLogic::delete_final_dataEntity(entity, {lock});
    // A failed deletion is shown and the loop goes on with the next entry.
    if (error) show_error_dialog(error, QString());
  }
}

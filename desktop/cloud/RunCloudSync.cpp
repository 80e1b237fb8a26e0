#include "desktop/cloud/RunCloudSync.h"

#include <memory>
#include <string>
#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/i18n/TranslationPool.h"
#include "cloud/storage/SyncerServerOptions.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/sync/SyncerTaskList.h"
#include "desktop/cloud/CredentialStoreAdvice.h"
#include "desktop/cloud/Dialog_SyncProgress.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"

bool run_cloud_sync(bool show_progress) {
  const std::string nothing_to_do = translate("sync:error:no-cloud-sync-tasks-configured(pc)");
  const nlohmann::json section = ConfigFileRegistry::get_instance().read_section("preferences");
  if (!section.is_object() || !section.contains("cloud-sync")) {
    show_message_dialog(MessageType_Error, nothing_to_do, nullptr);
    return false;
  }
  SyncerTaskList list;
  if (VNErrorPtr error = list.from_json(section["cloud-sync"]).get_error()) {
    // A click that does nothing would leave the user guessing.
    show_error_dialog(error, QString());
    return false;
  }
  // Each task loads alone: one whose password the credential store cannot
  // give is left out, since it would fail as a refused login that blames the
  // user's password; the store's failure is told with what to do.
  std::vector<bool> left_out(list.tasks.size(), false);
  VNErrorPtr secrets_error;
  for (std::size_t i = 0; i < list.tasks.size(); ++i) {
    SyncerTask& task = list.tasks[i];
    if (!task.enabled || !task.server_options) continue;
    if (VNErrorPtr error = task.server_options->load_secrets().get_error()) {
      secrets_error = error;
      left_out[i] = is_credential_store_unavailable(error);
    }
  }
  if (secrets_error) show_error_dialog(secrets_error, credential_store_advice(secrets_error));
  bool any_enabled = false;
  for (const SyncerTask& task : list.tasks) any_enabled = any_enabled || task.enabled;
  if (!any_enabled) {
    show_message_dialog(MessageType_Error, nothing_to_do, nullptr);
    return false;
  }
  SyncerBackgroundProcess& process = SyncerBackgroundProcess::get_instance();
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token = process.get_access_token();
  if (!token) {
    if (show_progress)
      show_message_dialog(MessageType_Warning, translate("sync:error:cloud-sync-currently-in-use:retry-later"),
                          nullptr);
    return false;
  }
  // Every check comes before the window: a window with nothing queued would
  // never hear an end and could never be closed.
  std::vector<std::shared_ptr<SyncerTask>> queued;
  for (std::size_t i = 0; i < list.tasks.size(); ++i) {
    const SyncerTask& task = list.tasks[i];
    if (!task.enabled || left_out[i]) continue;
    VNErrorPtr error = task.server_options ? task.server_options->validate() : nullptr;
    if (error) {
      show_error_dialog(error, QString());
      continue;
    }
    auto copy = std::make_shared<SyncerTask>(task);
    if (copy->sync_module == SyncModule::ImageUpload) copy->rendering_backend = std::make_shared<OpenGLBackend_Qt>();
    queued.push_back(copy);
  }
  if (queued.empty()) return true;
  std::unique_ptr<Dialog_SyncProgress> dialog;
  if (show_progress) {
    dialog = std::make_unique<Dialog_SyncProgress>(nullptr, token);
    process.add_callbacks(dialog->get_syncer_callbacks());
  }
  for (const auto& task : queued) process.add_sync_task(token, task);
  if (dialog) {
    dialog->exec();
    process.remove_callbacks(dialog->get_syncer_callbacks());
    dialog.reset();
  }
  return true;
}

#pragma once
// The modal window of a cloud sync run: the running task, a progress bar
// with its status, the current action, the conflict copies the run made and
// the list of entries that failed.
// Its button asks for a stop while the run goes on and closes the window
// once every task has ended; nothing else closes it while the run goes on.
// GUI thread only.
#include <memory>
#include <string>

#include <QDialog>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/sync/SyncerBackgroundProcess.h"

class SyncerCallbacks;
class SyncerCallbacks_Qt;

class Dialog_SyncProgress : public QDialog {
  Q_OBJECT

 public:
  // A window for the run of token's holder (the launcher passes no parent).
  Dialog_SyncProgress(QWidget* parent, const std::shared_ptr<SyncerBackgroundProcess::AccessToken>& token);
  ~Dialog_SyncProgress() override;

  // The listener to register with the background process while the window is in use.
  SyncerCallbacks* get_syncer_callbacks();
  // The button's action: closes once finished (false), else asks for a stop (true).
  bool on_cancel();
  // Escape and the window's close control: a stop request and a notice
  // while the run goes on, closing once it has ended.
  void reject() override;
  // After a refused sign-in: the password notice, the browser sign-in
  // dialog, or nothing, by the authorisation of type's backend.
  static void on_login_error(CloudServerType type, QWidget* parent);

 private:
  struct Form;
  Form* form;
  SyncerCallbacks_Qt* listener;
  CloudServerType server_type = CloudServerType::None;
  int error_count = 0;
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> access_token;
  bool finished = false;
  bool errors_shown = false;
  // The errors listed in the window; the closing count is never below it (an
  // entry the run left out is reported after the last progress).
  int errors_listed = 0;
  // The conflict copies listed; no errors, so never counted as such.
  int conflict_copies_listed = 0;

  void on_start_sync_task(CloudServerType type, const std::string& descr);
  void on_check_server_progress();
  void on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft);
  void on_sync_progress(SyncAction action, const Path& currentItem, int nItemsSynced, int nItemsTotal, int nErrors);
  void on_cleanup_server_progress();
  void on_error(const std::shared_ptr<const VNError>& error);
  void on_sync_error(const std::string& entityName, const Path& entityPath, SyncAction action,
                     const std::shared_ptr<const VNError>& error);
  void on_conflict_copy(const std::string& entityName, SyncAction action, const std::string& copyTitle);
  void on_login_error_signal();
  void on_all_sync_tasks_ended();
};

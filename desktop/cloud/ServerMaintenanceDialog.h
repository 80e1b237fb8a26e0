#pragma once
// What both server maintenance dialogs share: the dialog's own task, queued
// on the background runner with one operation, and the wait for its
// outcome. The right to queue is kept until the outcome has arrived, so that
// nobody else empties the queue meanwhile; only the dialog's own task counts.
// While an operation runs, neither Escape nor the close control ends the
// dialog; every step posted to the GUI thread checks that the dialog still
// exists. GUI thread, except the listener operations.
#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>

#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerTaskOperation.h"

class QCloseEvent;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SyncerServerOptions;
class SyncerTask;

class ServerMaintenanceDialog : public QDialog, public SyncerCallbacks {
  Q_OBJECT

 public:
  // Unregisters the listener (waiting for a call under way) and lets the right to queue go.
  ~ServerMaintenanceDialog() override;

  // Ignored while an operation runs.
  void reject() override;
  // Whether an operation is queued or running.
  bool is_running() const { return running; }
  // The task the dialog queues.
  const std::shared_ptr<SyncerTask>& get_task() const { return task; }

  // Worker thread: each posts its step to the GUI thread.
  void on_error(std::shared_ptr<const VNError> error) override;
  void on_login_error(std::shared_ptr<const VNError> error) override;
  void on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>& finished,
                                          const std::shared_ptr<const SyncerTaskResult>& result) override;
  void on_all_sync_tasks_ended() override;

 protected:
  // A task of module for server type with the shared options.
  ServerMaintenanceDialog(SyncModule module, CloudServerType type, std::shared_ptr<SyncerServerOptions> options,
                          QWidget* parent);
  // Queues the task with operation; the busy warning instead while another sync runs.
  void start_operation(SyncerTaskOperation operation);
  // Switches the operation buttons and Close.
  virtual void set_buttons_enabled(bool enabled) = 0;
  // The message id of a successful operation, given its result (may be empty).
  virtual const char* success_text(SyncerTaskOperation operation,
                                   const std::shared_ptr<const SyncerTaskResult>& result) const = 0;
  void closeEvent(QCloseEvent* event) override;

  // Form parts of the dialogs. An operation's wrapped description (text id)
  // named name, added to layout.
  QLabel* add_description(QVBoxLayout* layout, const char* name, const char* id);
  // An operation's button (text id) named name, right-aligned in a new row
  // named row_name added to layout; the row is stored in *row.
  QPushButton* add_operation_button(QVBoxLayout* layout, const char* row_name, QHBoxLayout** row, const char* name,
                                    const char* id);
  // Ends layout with a stretch and the Close box, which rejects, titles the
  // dialog and makes it tall enough for its descriptions.
  QDialogButtonBox* add_close_box(QVBoxLayout* layout);

  std::shared_ptr<SyncerTask> task;

 private:
  // Runs step on the GUI thread while the dialog exists.
  void post(std::function<void(ServerMaintenanceDialog*)> step);
  // The operation has ended: back to idle, then the outcome is shown.
  void finish();

  QPointer<ServerMaintenanceDialog> self;
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token;
  bool running = false;
  bool registered = false;
  // What to show once the run has ended; empty when nothing came.
  std::function<void()> outcome;
};

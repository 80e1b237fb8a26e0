#include "desktop/cloud/ServerMaintenanceDialog.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "cloud/storage/SyncerServerOptions.h"
#include "cloud/sync/SyncerTask.h"
#include "desktop/cloud/Dialog_SyncProgress.h"
#include "desktop/dialogs/MessageBoxes.h"

ServerMaintenanceDialog::ServerMaintenanceDialog(SyncModule module, CloudServerType type,
                                                 std::shared_ptr<SyncerServerOptions> options, QWidget* parent)
    : QDialog(parent), task(std::make_shared<SyncerTask>()), self(this) {
  task->sync_module = module;
  task->server_type = type;
  task->server_options = std::move(options);
}

ServerMaintenanceDialog::~ServerMaintenanceDialog() {
  // Waits for a call under way; steps it already posted find no dialog.
  SyncerBackgroundProcess::get_instance().remove_callbacks(this);
  token.reset();
}

QLabel* ServerMaintenanceDialog::add_description(QVBoxLayout* layout, const char* name, const char* id) {
  auto* label = new QLabel(this);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setText(QString::fromStdString(translate(id)));
  layout->addWidget(label);
  return label;
}

QPushButton* ServerMaintenanceDialog::add_operation_button(QVBoxLayout* layout, const char* row_name,
                                                           QHBoxLayout** row, const char* name, const char* id) {
  *row = new QHBoxLayout();
  (*row)->setObjectName(row_name);
  (*row)->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  button->setText(QString::fromStdString(translate(id)));
  (*row)->addWidget(button);
  layout->addLayout(*row);
  return button;
}

QDialogButtonBox* ServerMaintenanceDialog::add_close_box(QVBoxLayout* layout) {
  layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  box->setObjectName("buttonBox");
  layout->addWidget(box);
  // Tall enough for the wrapped descriptions at the dialog's width: a
  // window's layout does not grow it for them, and longer translations were cut.
  resize(width(), std::max(height(), layout->totalHeightForWidth(width())));
  setWindowTitle(QString::fromStdString(translate("sync:server-maintenance:title")));
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  return box;
}

void ServerMaintenanceDialog::reject() {
  if (running) return;
  QDialog::reject();
}

void ServerMaintenanceDialog::closeEvent(QCloseEvent* event) {
  if (running) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ServerMaintenanceDialog::start_operation(SyncerTaskOperation operation) {
  if (running) return;
  SyncerBackgroundProcess& process = SyncerBackgroundProcess::get_instance();
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> granted = process.is_busy() ? nullptr : process.get_access_token();
  if (!granted) {
    show_message_dialog(MessageType_Warning, translate("sync:error:cloud-sync-currently-in-use:retry-later"), nullptr);
    return;
  }
  task->operation = operation;
  token = std::move(granted);
  running = true;
  outcome = nullptr;
  set_buttons_enabled(false);
  process.add_callbacks(this);
  registered = true;
  process.add_sync_task(token, task);
}

void ServerMaintenanceDialog::post(std::function<void(ServerMaintenanceDialog*)> step) {
  QPointer<ServerMaintenanceDialog> dialog = self;
  run_in_gui_thread([dialog, step = std::move(step)] {
    if (dialog) step(dialog.data());
  });
}

void ServerMaintenanceDialog::on_error(std::shared_ptr<const VNError> error) {
  post([error](ServerMaintenanceDialog* dialog) {
    if (!dialog->running || dialog->outcome) return;
    dialog->outcome = [error] { show_error_dialog(error, QString()); };
  });
}

void ServerMaintenanceDialog::on_login_error(std::shared_ptr<const VNError> error) {
  (void)error;
  post([](ServerMaintenanceDialog* dialog) {
    if (!dialog->running || dialog->outcome) return;
    QPointer<ServerMaintenanceDialog> guard(dialog);
    const CloudServerType type = dialog->task->server_type;
    dialog->outcome = [guard, type] {
      if (guard) Dialog_SyncProgress::on_login_error(type, guard.data());
    };
  });
}

void ServerMaintenanceDialog::on_sync_task_successfully_finished(
    const std::shared_ptr<const SyncerTask>& finished, const std::shared_ptr<const SyncerTaskResult>& result) {
  post([finished, result](ServerMaintenanceDialog* dialog) {
    // Reports of anybody else's task are none of this dialog's business.
    if (!dialog->running || dialog->outcome || finished.get() != dialog->task.get()) return;
    const char* id = dialog->success_text(finished->operation, result);
    if (!id) return;
    QPointer<ServerMaintenanceDialog> guard(dialog);
    dialog->outcome = [guard, id] {
      if (guard) show_message_dialog(MessageType_Info, translate(id), guard.data());
    };
  });
}

void ServerMaintenanceDialog::on_all_sync_tasks_ended() {
  post([](ServerMaintenanceDialog* dialog) {
    if (dialog->running) dialog->finish();
  });
}

void ServerMaintenanceDialog::finish() {
  running = false;
  set_buttons_enabled(true);
  if (registered) SyncerBackgroundProcess::get_instance().remove_callbacks(this);
  registered = false;
  // The runner has ended its task: the right to queue may go now.
  token.reset();
  std::function<void()> show = std::move(outcome);
  outcome = nullptr;
  if (show) show();
}

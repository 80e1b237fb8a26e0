#pragma once
// The progress of a duplication that runs on a worker thread of the dialog:
// copied and found entries, the errors the run reports, and a Cancel that
// lets the entry being copied finish. The dialog closes itself when the run
// has ended. Escape and the window's close button cancel as Cancel does;
// the dialog waits for its worker before it goes, and what the worker
// posted to the GUI thread is dropped once the dialog is gone.
// Callers construct it, run exec() and destroy it. GUI thread, except the
// worker's calls.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <QDialog>

#include "library/operations/DuplicateLogicCallback.h"

class DataEntity;
class DuplicateFolderLogic;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

class DialogDuplicateProcess : public QDialog, public DuplicateLogicCallback {
  Q_OBJECT
 public:
  // Hands entities to the logic (an entity it refuses is shown and left
  // out) with the copy-annotations choice (null: with annotations) and
  // starts the worker.
  DialogDuplicateProcess(const std::vector<std::shared_ptr<DataEntity>>& entities, const bool* copy_annotations,
                         QWidget* parent);
  // Cancels a run still going and waits for the worker.
  ~DialogDuplicateProcess() override;

  // The worker's body: the whole run, then the dialog's close posted.
  void background_work();
  // Worker thread: posts the progress text and bar (entries copied, failed, found).
  void on_progress(int32_t done, int32_t failed, int32_t total) override;
  // Worker thread: posts the error's box.
  void on_error(const std::shared_ptr<const VNError>& error) override;
  // While the worker runs: raises the cancel flag only; afterwards closes.
  void reject() override;

 protected:
  // A run that ended before the dialog was shown closes it at once.
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  void show_progress(int32_t done, int32_t total);
  void cancel();

  struct Form {
    QLabel* label_message = nullptr;
    QProgressBar* progressBar = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
  std::unique_ptr<DuplicateFolderLogic> logic_;
  // Cleared on destruction, so that calls the worker posted are dropped.
  std::shared_ptr<DialogDuplicateProcess*> alive_;
  std::weak_ptr<DialogDuplicateProcess*> alive_for_worker_;  // set before the worker starts, read by it
  bool finished_ = false;  // GUI thread: the run's last posted call has come
  std::thread worker_;
};

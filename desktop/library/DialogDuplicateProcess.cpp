#include "desktop/library/DialogDuplicateProcess.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/storage/DataEntity.h"

namespace {

// The progress line: the first two "{}" of the translation become done and total.
QString duplicate_progress_text(int32_t done, int32_t total) {
  std::string text = translate("image-library:dialog:duplicate-entities:message");
  for (int32_t value : {done, total}) {
    const size_t at = text.find("{}");
    if (at == std::string::npos) break;
    text.replace(at, 2, std::to_string(value));
  }
  return QString::fromStdString(text);
}

}  // namespace

DialogDuplicateProcess::DialogDuplicateProcess(const std::vector<std::shared_ptr<DataEntity>>& entities,
                                               const bool* copy_annotations, QWidget* parent)
    : QDialog(parent),
      form_(std::make_unique<Form>()),
      logic_(std::make_unique<DuplicateFolderLogic>()),
      alive_(std::make_shared<DialogDuplicateProcess*>(this)),
      alive_for_worker_(alive_) {
  build_form();
  show_progress(0, 1);
  form_->progressBar->setRange(0, 100);
  form_->progressBar->setValue(24);
  if (copy_annotations) logic_->copy_annotations = *copy_annotations;
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    VNResult<void> added = logic_->add_entity(entity);
    if (!added.ok()) show_error_dialog(added.get_error(), QString());
  }
  connect(form_->buttonBox, &QDialogButtonBox::rejected, this, [this] { cancel(); });
  worker_ = std::thread([this] { background_work(); });
}

DialogDuplicateProcess::~DialogDuplicateProcess() {
  // Destroyed without waiting for the end (no exec, or exec ended otherwise):
  // the run stops after its current entry, before the logic goes.
  cancel();
  if (worker_.joinable()) worker_.join();
  *alive_ = nullptr;
  alive_.reset();
}

void DialogDuplicateProcess::build_form() {
  setObjectName("DialogDuplicateProcess");
  resize(374, 119);
  setWindowTitle(QString::fromStdString(translate("image-library:dialog:duplicate-entities:window-title")));
  Form& f = *form_;
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  f.label_message = new QLabel(this);
  f.label_message->setObjectName("label_message");
  layout->addWidget(f.label_message);
  f.progressBar = new QProgressBar(this);
  f.progressBar->setObjectName("progressBar");
  layout->addWidget(f.progressBar);
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
  f.buttonBox->setObjectName("buttonBox");
  layout->addWidget(f.buttonBox);
}

void DialogDuplicateProcess::show_progress(int32_t done, int32_t total) {
  form_->label_message->setText(duplicate_progress_text(done, total));
  form_->progressBar->setRange(0, total);
  form_->progressBar->setValue(done);
}

void DialogDuplicateProcess::cancel() { logic_->cancel = true; }

void DialogDuplicateProcess::background_work() {
  logic_->duplicate_all(this, true);
  std::weak_ptr<DialogDuplicateProcess*> alive = alive_for_worker_;
  run_in_gui_thread(
      [alive] {
        auto self = alive.lock();
        if (!self || !*self) return;
        (*self)->finished_ = true;
        (*self)->close();
      },
      0, false);
}

void DialogDuplicateProcess::on_progress(int32_t done, int32_t failed, int32_t total) {
  (void)failed;
  std::weak_ptr<DialogDuplicateProcess*> alive = alive_for_worker_;
  run_in_gui_thread(
      [alive, done, total] {
        auto self = alive.lock();
        if (self && *self) (*self)->show_progress(done, total);
      },
      0, false);
}

void DialogDuplicateProcess::on_error(const std::shared_ptr<const VNError>& error) {
  std::weak_ptr<DialogDuplicateProcess*> alive = alive_for_worker_;
  run_in_gui_thread(
      [alive, error] {
        auto self = alive.lock();
        if (self && *self) show_error_dialog(error, QString());
      },
      0, false);
}

void DialogDuplicateProcess::reject() {
  if (!finished_) {
    cancel();
    return;
  }
  QDialog::reject();
}

void DialogDuplicateProcess::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (finished_) QTimer::singleShot(0, this, [this] { close(); });
}

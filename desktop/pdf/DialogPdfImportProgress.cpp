#include "desktop/pdf/DialogPdfImportProgress.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "library/operations/BundleBatch.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace {

QString progress_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// "2, 5, 7" of the 1-based page numbers.
std::string failed_page_list(const std::vector<int32_t>& pages) {
  std::string text;
  for (int32_t page : pages) text += (text.empty() ? "" : ", ") + std::to_string(page);
  return text;
}

// Names the pages that did not render; with pages imported, whether to keep
// them (false: the user wants none). GUI thread.
bool ask_keep_after_failed_pages(const std::vector<int32_t>& failed, const VNErrorPtr& first_error, bool imported) {
  QMessageBox box(QMessageBox::Warning, progress_text("import:pdf:progress-dialog-title"),
                  QString::fromStdString(VNError::translate_with_arg("pc:import:pdf:pages-not-rendered", failed_page_list(failed))),
                  imported ? QMessageBox::Yes | QMessageBox::Cancel : QMessageBox::Ok);
  box.setObjectName(QStringLiteral("PdfPagesNotRendered"));
  if (imported) {
    box.setInformativeText(progress_text("import:pdf:pages-not-rendered:keep-others"));
    box.setDefaultButton(QMessageBox::Yes);
  }
  if (first_error) box.setDetailedText(QString::fromStdString(first_error->get_full_message()));
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

DialogPdfImportProgress::DialogPdfImportProgress(PdfReader* reader, std::vector<int32_t> pages, int32_t dpi,
                                                 bool calibrate, const ScaleRatio& scale,
                                                 const std::string& file_name,
                                                 std::shared_ptr<ProjectFolder> target_folder, QWidget* parent)
    : QDialog(parent), reader_(reader), pages_(std::move(pages)), target_folder_(std::move(target_folder)) {
  settings_.dpi = dpi;
  settings_.calibrate = calibrate;
  settings_.scale = scale;
  settings_.file_name = file_name;

  setObjectName(QStringLiteral("DialogPdfImportProgress"));
  resize(491, 122);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("label_title"));
  layout->addWidget(title_);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progressBar"));
  progress_->setValue(24);
  layout->addWidget(progress_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(buttons_);

  setWindowTitle(progress_text("import:pdf:progress-dialog-title"));
  title_->setText(progress_text("import:pdf:progress-dialog-message"));
  progress_->setRange(0, int(pages_.size()));

  connect(this, &DialogPdfImportProgress::startRenderingOfPage, progress_, &QProgressBar::setValue,
          Qt::QueuedConnection);
  connect(this, &DialogPdfImportProgress::importEnded, this, &DialogPdfImportProgress::on_import_ended,
          Qt::QueuedConnection);
  connect(buttons_, &QDialogButtonBox::rejected, this, [this] { cancel_requested_.store(true); });
  worker_ = std::thread(&DialogPdfImportProgress::import_pages, this);
}

DialogPdfImportProgress::~DialogPdfImportProgress() {
  cancel_requested_.store(true);
  // The worker may wait for an error box on this thread: keep serving it.
  while (!worker_done_.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!worker_done_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (worker_.joinable()) worker_.join();
}

std::vector<std::shared_ptr<DataBundle>> DialogPdfImportProgress::imported_bundles() const {
  std::lock_guard<std::mutex> lock(bundles_mutex_);
  return imported_bundles_;
}

void DialogPdfImportProgress::reject() { cancel_requested_.store(true); }

void DialogPdfImportProgress::on_import_ended(bool user_cancelled) {
  if (user_cancelled)
    QDialog::reject();
  else
    accept();
}

void DialogPdfImportProgress::import_pages() {
  bool cancelled = false;
  // Pages whose picture could not be made are named together at the end.
  std::vector<int32_t> failed_pages;
  VNErrorPtr first_render_error;
  // The pages stay out of sight until the end, so that "none" leaves the
  // folder as it was; what is not published goes with the batch, before the end is told.
  auto held = std::make_unique<BundleBatch>();
  BundleBatch& batch = *held;
  for (size_t k = 0; k < pages_.size(); ++k) {
    if (cancel_requested_.load()) {
      cancelled = true;
      break;
    }
    emit startRenderingOfPage(int(k + 1));
    VNResult<std::shared_ptr<DataBundle>> made =
        import_pdf_page(*reader_, pages_[k], settings_, target_folder_, &batch);
    if (made.ok()) {
      std::lock_guard<std::mutex> lock(bundles_mutex_);
      imported_bundles_.push_back(made.value());
      continue;
    }
    // No lock is held while the user reads the box.
    const VNErrorPtr error = made.get_error();
    if (std::dynamic_pointer_cast<const VNError_CannotRenderImage>(error)) {
      failed_pages.push_back(pages_[k] + 1);
      if (!first_render_error) first_render_error = error;
      continue;
    }
    run_synchronously_on_UI_thread([error] { report_error(error); });
  }
  if (failed_pages.empty() || keep_after_failed_pages(failed_pages, first_render_error))
    publish(batch);
  else
    drop_imported(batch);
  held.reset();
  emit importEnded(cancelled);
  worker_done_.store(true);
}

bool DialogPdfImportProgress::keep_after_failed_pages(const std::vector<int32_t>& failed,
                                                      const VNErrorPtr& first_error) {
  const bool imported = !imported_bundles().empty();
  bool keep = false;
  run_synchronously_on_UI_thread(
      [&keep, &failed, &first_error, imported] { keep = ask_keep_after_failed_pages(failed, first_error, imported); });
  return keep;
}

void DialogPdfImportProgress::publish(BundleBatch& batch) {
  batch.commit();
  for (const BundleBatch::Failure& failure : batch.take_failures()) {
    const VNErrorPtr error = failure.error;
    run_synchronously_on_UI_thread([error] { report_error(error); });
    std::lock_guard<std::mutex> lock(bundles_mutex_);
    imported_bundles_.erase(std::remove(imported_bundles_.begin(), imported_bundles_.end(), failure.entity),
                            imported_bundles_.end());
  }
}

void DialogPdfImportProgress::drop_imported(BundleBatch& batch) {
  std::vector<std::shared_ptr<DataBundle>> made;
  {
    std::lock_guard<std::mutex> lock(bundles_mutex_);
    made.swap(imported_bundles_);
  }
  // What the batch still holds goes with it; pages a numbered folder made
  // public on the way are removed.
  for (const std::shared_ptr<DataBundle>& bundle : made) {
    if (batch.is_staging(bundle->get_path())) continue;
    if (VNErrorPtr error = DeleteFolderLogic::delete_final_dataEntity(bundle))
      run_synchronously_on_UI_thread([error] { report_error(error); });
  }
}

#pragma once
// Imports the chosen pages of a PDF file on a worker thread while it shows
// their count; Cancel asks the worker to stop before the next page, and the
// dialog closes by itself when the worker is done (rejected after a cancel,
// accepted otherwise). A page that fails is reported in an error box the
// worker waits for, and the import goes on with the next page; pages whose
// picture cannot be rendered are named together at the end, where the user
// keeps the others or takes none.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

#include "base/core/VNError.h"
#include "desktop/pdf/PdfPageImport.h"

class BundleBatch;
class DataBundle;
class PdfReader;
class ProjectFolder;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

class DialogPdfImportProgress : public QDialog {
  Q_OBJECT

 public:
  // Builds the form and starts the worker at once. reader is borrowed and
  // used by the worker alone until the dialog goes; pages are 0-based, in
  // import order; dpi in dots per inch; file_name without its folders.
  DialogPdfImportProgress(PdfReader* reader, std::vector<int32_t> pages, int32_t dpi, bool calibrate,
                          const ScaleRatio& scale, const std::string& file_name,
                          std::shared_ptr<ProjectFolder> target_folder, QWidget* parent);
  // Asks the worker to stop and waits for it, letting an error box it waits on be answered.
  ~DialogPdfImportProgress() override;

  // The bundles made so far, in page order; complete once exec has returned.
  std::vector<std::shared_ptr<DataBundle>> imported_bundles() const;
  // Only asks for cancellation; the dialog closes when the worker ends.
  void reject() override;
  // Whether cancellation was asked for.
  bool cancel_requested() const { return cancel_requested_.load(); }

  QProgressBar* progress_bar() const { return progress_; }
  QDialogButtonBox* button_box() const { return buttons_; }

 signals:
  // The page at position i (1 for the first) of the pages list started.
  void startRenderingOfPage(int i);
  // The worker ended, after a cancellation or not.
  void importEnded(bool userCancelled);

 private:
  // The worker: every page in order, the cancel flag read before each.
  void import_pages();
  void on_import_ended(bool user_cancelled);
  // Names the pages whose picture failed (1-based); whether the user keeps
  // the others. Worker thread.
  bool keep_after_failed_pages(const std::vector<int32_t>& failed, const VNErrorPtr& first_error);
  // Puts the pages made in place; those that fail are reported and leave the list.
  void publish(BundleBatch& batch);
  // Forgets the pages made: the batch discards them when it goes.
  void drop_imported(BundleBatch& batch);

  QLabel* title_;
  QProgressBar* progress_;
  QDialogButtonBox* buttons_;
  std::thread worker_;
  std::atomic<bool> cancel_requested_{false};
  std::atomic<bool> worker_done_{false};
  PdfReader* reader_;
  std::vector<int32_t> pages_;
  PdfPageImportSettings settings_;
  std::shared_ptr<ProjectFolder> target_folder_;
  // Written by the worker, read on the GUI thread.
  mutable std::mutex bundles_mutex_;
  std::vector<std::shared_ptr<DataBundle>> imported_bundles_;
};

#include "desktop/export/PdfExportProgress.h"

#include "desktop/dialogs/ExportRun.h"

PdfExportProgress::PdfExportProgress(ExportRun& run, int32_t pictures) : run_(run), pictures_(pictures) {}

void PdfExportProgress::on_progress(int32_t done, int32_t total) {
  // The window counts the pictures alone.
  (void)total;
  run_.advance(done, 2 * pictures_);
}

void PdfExportProgress::on_writing(double share) {
  run_.advance(pictures_ + static_cast<int32_t>(share * pictures_), 2 * pictures_);
}

bool PdfExportProgress::is_cancelled() { return !run_.keep_alive(); }

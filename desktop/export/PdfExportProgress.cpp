#include "desktop/export/PdfExportProgress.h"

#include <algorithm>
#include <string>

#include <QString>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ExportRun.h"

namespace {

// The writing counts in per cent of the document.
constexpr int32_t kWritingSteps = 100;

QString progress_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

PdfExportProgress::PdfExportProgress(ExportRun& run, int32_t pictures) : run_(run), pictures_(pictures) {}

void PdfExportProgress::start() {
  run_.count_with("pc:export:progress:photos");
  run_.start(progress_text("pc:export:progress:pdf-rendering"), pictures_);
  // Nothing to render: the writing is all there is.
  if (pictures_ <= 0) start_writing();
}

void PdfExportProgress::on_progress(int32_t done, int32_t total) {
  (void)total;
  if (writing_) return;
  const int32_t shown = std::min(done, pictures_);
  run_.advance(shown, pictures_);
  if (shown >= pictures_) start_writing();
}

void PdfExportProgress::on_writing(double share) {
  if (!writing_) start_writing();
  run_.advance(static_cast<int32_t>(std::clamp(share, 0.0, 1.0) * kWritingSteps), kWritingSteps);
}

bool PdfExportProgress::is_cancelled() { return !run_.keep_alive(); }

void PdfExportProgress::start_writing() {
  writing_ = true;
  // Busy until the stream starts: the pages are laid out without news.
  run_.start_phase(progress_text("pc:export:progress:pdf"), 0, std::string());
}

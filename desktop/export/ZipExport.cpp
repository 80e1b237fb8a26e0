#include "desktop/export/ZipExport.h"

#include <fmt/format.h>

#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileTypeMask.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/export/DialogZipExport.h"
#include "desktop/export/PdfFonts.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/VNError_CannotCreateZIPFile.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_Cancelled.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ExportPrefs.h"
#include "render/archive/ExportZIP.h"
#include "render/report/NativePdfWriter.h"

namespace {

// The names joined by ", ".
std::string joined_titles(const std::vector<std::string>& titles) {
  std::string text;
  for (const std::string& title : titles) text += (text.empty() ? "" : ", ") + title;
  return text;
}

void warn_missing_originals(QWidget* parent, const std::vector<std::string>& titles) {
  if (titles.empty()) return;
  std::string text = translate("pc:export:zip:missing-originals");
  try {
    text = fmt::format(fmt::runtime(text), joined_titles(titles));
  } catch (const fmt::format_error&) {
    // A translation that does not format is shown as it stands.
  }
  show_message_dialog(1, text, parent);
}

// The whole package counted in the progress window, which may cancel it:
// the renders, the report's pictures, then the writing of the archive,
// counted as one item per image.
class ZipExportProgress : public ZipExportListener {
 public:
  ZipExportProgress(ExportRun& run, int32_t total, int32_t writing)
      : run_(run), total_(total), writing_(writing) {}
  void on_progress(int32_t images_done, int32_t images_total, int32_t pdf_progress, int32_t pdf_total,
                   int32_t phase) override {
    (void)images_total, (void)pdf_total, (void)phase;
    run_.advance(images_done + pdf_progress, total_);
  }
  void on_writing(double share) override {
    run_.advance(total_ - writing_ + static_cast<int32_t>(share * writing_), total_);
  }
  bool is_cancelled() override { return !run_.keep_alive(); }

 private:
  ExportRun& run_;
  int32_t total_;
  int32_t writing_;
};

}  // namespace

VNResult<void> export_zip_with_dialog(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection) {
  if (!ask_export_with_unsaved_changes(parent, selection)) return {};
  ZipExportOptions options;
  {
    auto* dialog = new DialogZipExport(parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) options = dialog->get_options();
    delete dialog;
    if (!accepted) return {};
  }
  ExportImagesSet set;
  for (const std::shared_ptr<DataEntity>& entity : selection) {
    if (VNErrorPtr error = set.list_entities_for_export(entity))
      return VNErrorPtr(VNError_CannotCreateZIPFile::with_cause(std::make_shared<VNError_CannotCreateZIPFile>(), error));
  }
  const std::string proposed = make_valid_filename(set.get_proposed_title("Vindral-export") + ".zip", 10, 1);
  ExportRun run(parent, "zip");
  std::optional<SplitPath> chosen =
      run.ask_file_name(proposed, FileType_ZIP, translate("pc:zip-export:must-have-zip-suffix"));
  if (!chosen) return {};

  AppPreferences* prefs = AppPreferences::get_instance();
  const PdfExportSettings pdf_settings = prefs ? prefs->export_prefs().pdf_settings : PdfExportSettings();
  Predicate_Alphabetically_Qt by_name;

  // The fonts are made ready whether or not a report is packed.
  VNResult<std::string> fonts = load_pdf_fonts();
  if (!fonts.ok())
    return VNErrorPtr(
        VNError_CannotGeneratePdf::with_cause(std::make_shared<VNError_CannotGeneratePdf>(), fonts.get_error()));
  NativePdfWriter writer;
  writer.set_paper_size(0);
  writer.font_dir = fonts.value();
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";

  ExportZIP exporter;
  exporter.selection = set;
  exporter.options = options;
  exporter.options.pdf_settings = pdf_settings;
  std::shared_ptr<OpenGLBackend> backend = std::make_shared<OpenGLBackend_Qt>();
  const int32_t images = ExportZIP::count_images(set.get_nodes());
  const int32_t total =
      (options.include_annotated_images ? images : 0) + (options.include_pdf_file ? images : 0) + images;
  run.start(QString::fromStdString(translate("pc:export:progress:zip")), total);
  ZipExportProgress progress(run, total, images);
  exporter.listener = &progress;
  // Written into a temporary beside the target as it is packed, so that
  // memory stays flat; the target is replaced only by a whole archive.
  const Path target = Path(chosen->directory) / chosen->get_filename();
  exporter.set_output_file(target);
  VNResult<void> built = exporter.export_zip(backend, writer, &by_name);
  exporter.listener = nullptr;
  if (!built.ok() && is_export_cancellation(built.get_error())) {
    run.finish_cancelled();
    return {};
  }
  run.close_progress();
  if (!built.ok()) return built;
  if (VNResult<void> written = exporter.write_zip_file(target); !written.ok()) return written;
  warn_missing_originals(parent, exporter.missing_originals);
  run.finish_with_file(target);
  return {};
}

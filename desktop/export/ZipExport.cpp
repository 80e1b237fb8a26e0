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

// The archive's renders and report pictures counted in the progress window, which may cancel it.
class ZipExportProgress : public ZipExportListener {
 public:
  explicit ZipExportProgress(ExportRun& run) : run_(run) {}
  void on_progress(int32_t images_done, int32_t images_total, int32_t pdf_progress, int32_t pdf_total,
                   int32_t phase) override {
    (void)phase;
    run_.advance(images_done + pdf_progress, images_total + pdf_total);
  }
  bool is_cancelled() override { return !run_.keep_alive(); }

 private:
  ExportRun& run_;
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
  run.start(QString::fromStdString(translate("pc:export:progress:zip")),
            (options.include_annotated_images ? images : 0) + (options.include_pdf_file ? images : 0));
  ZipExportProgress progress(run);
  exporter.listener = &progress;
  VNResult<void> built = exporter.export_zip(backend, writer, &by_name);
  exporter.listener = nullptr;
  if (!built.ok()) return is_export_cancellation(built.get_error()) ? VNResult<void>() : built;
  const Path target = Path(chosen->directory) / chosen->get_filename();
  VNResult<void> written = exporter.write_zip_file(target);
  run.close_progress();
  if (!written.ok()) return written;
  warn_missing_originals(parent, exporter.missing_originals);
  run.finish_with_file(target);
  return {};
}

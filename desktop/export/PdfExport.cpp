#include "desktop/export/PdfExport.h"

#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileTypeMask.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/export/PdfExportProgress.h"
#include "desktop/export/PdfFonts.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_Cancelled.h"
#include "render/archive/ExportZIP.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfExportCallback.h"

namespace {

VNErrorPtr cannot_generate_pdf(const VNErrorPtr& cause) {
  return VNError_CannotGeneratePdf::with_cause(std::make_shared<VNError_CannotGeneratePdf>(), cause);
}

}  // namespace

VNResult<void> generate_pdf_file(const Path& output, const ExportImagesSet& set, const PdfExportSettings& settings,
                                 const std::shared_ptr<OpenGLBackend>& backend, const std::string& fonts_directory,
                                 PdfExportCallback* callback) {
  NativePdfWriter writer;
  writer.callback = callback;
  // Every field, the paper included (a custom paper as its own width and height).
  writer.apply_settings(settings);
  writer.font_dir = fonts_directory;
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";
  // The writer sorts through the comparator until it is done.
  Predicate_Alphabetically_Qt by_name;
  if (VNErrorPtr error = writer.set_export_set(set, &by_name)) return error;
  if (VNErrorPtr error = writer.write_pdf(output.to_string(), backend)) return error;
  return {};
}

VNResult<void> export_pdf_with_dialog(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection) {
  if (!ask_export_with_unsaved_changes(parent, selection)) return {};
  ExportImagesSet set;
  for (const std::shared_ptr<DataEntity>& entity : selection)
    if (VNErrorPtr error = set.list_entities_for_export(entity)) return cannot_generate_pdf(error);

  PdfExportSettings settings;
  {
    auto* dialog = new DialogPdfExport(parent, &set, false);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) settings = dialog->get_pdf_export_settings();
    delete dialog;
    if (!accepted) return {};
  }

  ExportRun run(parent, "pdf");
  std::optional<SplitPath> chosen = run.ask_file_name(set.get_proposed_pdf_filename(), FileType_PDF,
                                                      translate("pc:pdf-export:must-have-pdf-suffix"));
  if (!chosen) return {};

  VNResult<std::string> fonts = load_pdf_fonts();
  if (!fonts.ok()) return cannot_generate_pdf(fonts.get_error());
  std::shared_ptr<OpenGLBackend> backend = std::make_shared<OpenGLBackend_Qt>();
  const Path output = Path(chosen->directory) / chosen->get_filename();
  const int32_t pictures = ExportZIP::count_images(set.get_nodes());
  PdfExportProgress progress(run, pictures);
  progress.start();
  VNResult<void> written = generate_pdf_file(output, set, settings, backend, fonts.value(), &progress);
  if (!written.ok() && is_export_cancellation(written.get_error())) {
    run.finish_cancelled();
    return {};
  }
  run.close_progress();
  if (!written.ok()) return written;
  run.finish_with_file(output);
  return {};
}

VNResult<std::optional<PdfExportSettings>> run_print_options_dialog(QWidget* parent, const ExportImagesSet& set) {
  DialogPdfExport dialog(parent, &set, true);
  if (dialog.exec() != QDialog::Accepted) return std::optional<PdfExportSettings>();
  return std::optional<PdfExportSettings>(dialog.get_pdf_export_settings());
}

std::pair<double, double> report_paper_size_in_points(const PdfExportSettings& settings) {
  // The report's pages have the custom paper's size: the printer's page must too.
  if (settings.paper_size == PdfPaperSize::custom) return {settings.custom_paper_width, settings.custom_paper_height};
  return NativePdfWriter::paper_size_in_points(static_cast<int32_t>(settings.paper_size));
}

void install_report_export() {
  ExportOperations::ReportExport group;
  group.run_print_options = [](QWidget* parent, ExportImagesSet& set) { return run_print_options_dialog(parent, set); };
  group.load_pdf_fonts = load_pdf_fonts;
  group.generate_pdf_file = [](ExportImagesSet& set, const PdfExportSettings& settings,
                               const std::shared_ptr<OpenGLBackend>& backend, const std::string& fonts_directory,
                               const std::string& path) {
    return generate_pdf_file(Path(path), set, settings, backend, fonts_directory).get_error();
  };
  group.paper_size_in_points = report_paper_size_in_points;
  ExportOperations::install_report_export(std::move(group));
}

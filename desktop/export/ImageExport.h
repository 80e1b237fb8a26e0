#pragma once
// The image export of one bundle into a file, the options dialog as the
// File menu's exports run it, and their installation as the program's
// image export group. GUI thread.
//
// ImageExportOptionsWidget holds output size with the aspect lock, format and
// JPEG quality, overlay text, company logo and hidden values; DialogImageExport
// starts from the default or the user's own options and stores them on
// confirming; render_image_for_export writes one image safely; the group is
// installed behind File > Export image. The rest of this folder: export_csv and
// export_xlsx (TableExport: the images' template, CsvXlsxExportOptionsDialog,
// the CSV replaced safely, the workbook writer XlsxTableWriter installed by the
// program); export_zip_with_dialog with DialogZipExport and
// WidgetZipExportOptions (the switches stored as defaults, the images packed
// without their photo named afterwards); PdfFonts, which copies the report
// fonts from the resources and replaces a damaged copy; WidgetPdfExportOptions
// (paper, density, layout, sorting, numbering, notes, front sections, title and
// data table; also the PDF preferences page's body) in DialogPdfExport, export
// or print mode; export_pdf_with_dialog with generate_pdf_file (PdfExport); and
// install_report_export, the report group of File > Print.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/VNResult.h"
#include "library/export/ImageExportSpec.h"

class DataBundle;
class DataEntity;
class QWidget;

// Renders bundle by spec through a back end of its own (or takes the equal
// render from the bundle's cache) and writes the image to path (UTF-8)
// safely: a failed write keeps an earlier file of that name whole.
VNResult<void> render_image_for_export(const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& spec,
                                       const std::string& path);

// Runs DialogImageExport modally over parent for entities (one entry: the
// single-entry form). Without options the format is fixed to mime_type.
// The chosen spec; none when cancelled.
VNResult<std::optional<ImageExportSpec>> run_image_export_dialog(
    QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities, bool with_options,
    const std::string& mime_type);

// Installs both as the image export group of ExportOperations.
void install_image_export();

#pragma once
// The PDF report of library entries: the options dialog, the target file,
// the report fonts and an off-screen back end, then the report writer. A
// cancelled question or dialog ends it without error and without writing.
// Also the report group that printing uses. GUI thread.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "library/export/PdfExportSettings.h"

class DataEntity;
class ExportImagesSet;
class OpenGLBackend;
class Path;
class PdfExportCallback;
class QWidget;

// Writes the report of set with settings into output, rendering the
// pictures on backend and reading the fonts from fonts_directory; callback
// (not owned, may be null) hears the progress and may cancel. Errors are
// VNError_CannotGeneratePdf with the cause.
VNResult<void> generate_pdf_file(const Path& output, const ExportImagesSet& set, const PdfExportSettings& settings,
                                 const std::shared_ptr<OpenGLBackend>& backend, const std::string& fonts_directory,
                                 PdfExportCallback* callback = nullptr);

// Exports selection as one PDF report chosen over parent, with progress,
// Cancel (nothing written) and the closing message.
VNResult<void> export_pdf_with_dialog(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& selection);

// Runs the options dialog in print mode over parent for set; the accepted
// settings, none when cancelled.
VNResult<std::optional<PdfExportSettings>> run_print_options_dialog(QWidget* parent, const ExportImagesSet& set);

// Width and height in points of the settings' paper (the custom paper's own
// size), not turned for the orientation.
std::pair<double, double> report_paper_size_in_points(const PdfExportSettings& settings);

// Installs the print options, the fonts, the report and its paper as the
// report group of ExportOperations.
void install_report_export();

#pragma once
// The exports that their own code installs: the image export dialog with its
// render, the DXF writer, the folder-archive writer and the report for
// printing. Until a group is installed, every export that needs it fails
// with VNError_Export_NotAvailable and writes nothing. GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "library/export/ImageExportSpec.h"
#include "library/export/PdfExportSettings.h"

class DataBundle;
class DataEntity;
class ExportImagesSet;
class OpenGLBackend;
class QWidget;

class ExportOperations {
 public:
  // The image export dialog and the render of one image into a file.
  struct ImageExport {
    // Runs the dialog modally over parent for entities; with_options false
    // hides its options panel and fixes the format to mime_type. The chosen
    // spec, none when cancelled.
    std::function<VNResult<std::optional<ImageExportSpec>>(
        QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities, bool with_options,
        const std::string& mime_type)>
        run_dialog;
    // Renders bundle by spec and writes the image to path (UTF-8) safely.
    std::function<VNErrorPtr(const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& spec,
                             const std::string& path)>
        render_image_for_export;
  };
  // A DXF drawing of an image's elements.
  struct DxfDrawing {
    std::vector<uint8_t> bytes;  // the whole file
    bool has_entities = false;   // false: the entity section is empty
  };
  struct DxfExport {
    // The drawing of bundle at scale (drawing units per image unit).
    std::function<VNResult<DxfDrawing>(const std::shared_ptr<DataBundle>& bundle, float scale)> export_dxf;
  };
  struct ArchiveExport {
    // The bytes of a folder archive holding set.
    std::function<VNResult<std::vector<uint8_t>>(ExportImagesSet& set)> export_vnf;
  };
  // The report PDF that printing prints.
  struct ReportExport {
    // Runs the PDF options dialog in its printing mode over set; none when cancelled.
    std::function<VNResult<std::optional<PdfExportSettings>>(QWidget* parent, ExportImagesSet& set)>
        run_print_options;
    // Provides the report fonts; the directory holding them.
    std::function<VNResult<std::string>()> load_pdf_fonts;
    // Writes the report of set into path (UTF-8).
    std::function<VNErrorPtr(ExportImagesSet& set, const PdfExportSettings& settings,
                             const std::shared_ptr<OpenGLBackend>& backend, const std::string& font_directory,
                             const std::string& path)>
        generate_pdf_file;
    // The paper's width and height in points.
    std::function<std::pair<double, double>(const PdfExportSettings& settings)> paper_size_in_points;
  };

  // Install a group (a group with an empty function counts as not installed).
  static void install_image_export(ImageExport group);
  static void install_dxf_export(DxfExport group);
  static void install_archive_export(ArchiveExport group);
  static void install_report_export(ReportExport group);
  // The installed group, or null.
  static const ImageExport* image_export();
  static const DxfExport* dxf_export();
  static const ArchiveExport* archive_export();
  static const ReportExport* report_export();
  // Removes every group.
  static void uninstall_all();
};

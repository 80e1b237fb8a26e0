#pragma once
// The image export of one bundle into a file, the options dialog as the
// File menu's exports run it, and their installation as the program's
// image export group. GUI thread.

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

#include "desktop/fileio/FileFormatsInstall.h"

#include <memory>
#include <string>
#include <vector>

#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/ImportOperations.h"
#include "library/export/DxfWriter.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/ExportVNF.h"
#include "library/operations/ImportVNF.h"
#include "library/storage/DataBundle.h"

void install_folder_archive_import() {
  ImportOperations::install_folder_archive_import([](const std::string& path, const Path& folder_path) -> VNResult<Path> {
    ImportVNF importer;
    importer.set_paths(path, folder_path.to_string());
    if (VNErrorPtr error = importer.step2_import_vnf().get_error()) return error;
    return importer.created_folder;
  });
}

void install_archive_export() {
  ExportOperations::install_archive_export({[](ExportImagesSet& set) -> VNResult<std::vector<uint8_t>> {
    ExportVNF exporter;
    exporter.set = set;
    if (VNErrorPtr error = export_vnf(exporter).get_error()) return error;
    return exporter.zip.get_output();
  }});
}

void install_dxf_export() {
  ExportOperations::install_dxf_export(
      {[](const std::shared_ptr<DataBundle>& bundle, float scale) -> VNResult<ExportOperations::DxfDrawing> {
        VNResult<DxfWriter> written = export_dxf(bundle, scale);
        if (!written.ok()) return written.get_error();
        // An empty entity section: the caller tells the user instead of writing a file.
        return ExportOperations::DxfDrawing{written.value().document, !written.value().entities.empty()};
      }});
}

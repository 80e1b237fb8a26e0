#pragma once
// Writes a folder archive (".vnf"): a ZIP file holding one project folder's
// tree as it lies on disk. Each folder gives its description file first,
// then its chosen subfolders and bundles in listing order, depth first; a
// bundle gives the files of its own file list. Entry names are directory
// and file names below the root folder's directory name, never titles.
// Deleted entities and subdirectories that cannot be opened are left out.

#include <memory>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/ZipWriter.h"
#include "library/export/ExportImagesSet.h"

class ProjectFolder;

class ExportVNF {
 public:
  // The selection to archive, a copy owned by the exporter.
  ExportImagesSet set;
  // The archive being built; in memory unless an output file is set on it.
  ZipWriter zip;
};

// Builds the whole archive in exporter.zip (after a fresh clear). A set
// without a root folder gives VNError_CannotCreateVNFFile caused by
// VNError_Export_NoImagesToWrite. Every error but a folder listing's is a
// VNError_CannotCreateVNFFile with the failing step's error as cause.
VNResult<void> export_vnf(ExportVNF& exporter);
// Adds folder (its description file, then its chosen content) under prefix.
VNResult<void> export_vnf_folder_recursive(ExportVNF& exporter, const std::shared_ptr<ProjectFolder>& folder,
                                           const Path& prefix);
// Builds the archive straight into the file at target: streamed through a
// temporary beside it, which replaces target only when whole, so a failure
// keeps what target held and leaves no temporary. The writer is back in
// memory afterwards.
VNResult<void> write_vnf_file(ExportVNF& exporter, const Path& target);

#include "library/export/ExportVNF.h"

#include "library/export/VNError_CannotCreateVNFFile.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace {

VNErrorPtr cannot_create_vnf(const VNErrorPtr& cause) {
  return VNError_CannotCreateVNFFile::with_cause(std::make_shared<VNError_CannotCreateVNFFile>(), cause);
}

}  // namespace

VNResult<void> export_vnf(ExportVNF& exporter) {
  exporter.zip.clear();
  std::shared_ptr<ProjectFolder> root = exporter.set.get_root_folder();
  // Nothing was added (every chosen entity deleted, say): no archive at all.
  if (!root) return cannot_create_vnf(std::make_shared<VNError_Export_NoImagesToWrite>());
  const Path prefix(root->get_path().get_last_part());
  if (auto error = export_vnf_folder_recursive(exporter, root, prefix).get_error()) return error;
  if (auto error = exporter.zip.close().get_error()) return cannot_create_vnf(error);
  return {};
}

VNResult<void> export_vnf_folder_recursive(ExportVNF& exporter, const std::shared_ptr<ProjectFolder>& folder,
                                           const Path& prefix) {
  const Path& description = folder->get_ifd_path();
  if (auto error = exporter.zip.add_file((prefix / description.get_last_part()).to_string(), description.to_string())
                       .get_error())
    return cannot_create_vnf(error);
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(*folder);
  if (!content.ok()) return content.get_error();
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.error || !entry.entity) continue;
    if (entry.entity->get_deletion_timestamp() != 0) continue;
    if (!exporter.set.contains(entry.entity)) continue;
    const Path path = entry.entity->get_path();
    if (entry.folder) {
      if (auto error = export_vnf_folder_recursive(exporter, entry.folder, prefix / path.get_last_part()).get_error())
        return error;
    } else if (entry.bundle) {
      const Path bundle_prefix = prefix / path.get_last_part();
      for (const std::string& name : entry.bundle->list_files(1)) {
        if (auto error = exporter.zip.add_file((bundle_prefix / name).to_string(), (path / name).to_string())
                             .get_error())
          return cannot_create_vnf(error);
      }
    }
  }
  return {};
}

VNResult<void> write_vnf_file(ExportVNF& exporter, const Path& target) {
  exporter.zip.set_output_file(target);
  VNResult<void> result = export_vnf(exporter);
  exporter.zip.set_output_file(Path());
  return result;
}

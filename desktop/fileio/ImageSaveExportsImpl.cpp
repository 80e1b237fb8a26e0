#include "desktop/fileio/ImageSaveExportsImpl.h"

#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "library/storage/DataBundle.h"

VNResult<std::string> ImageSaveExportsImpl::export_single_image(QWidget* parent,
                                                                const std::shared_ptr<DataBundle>& bundle) {
  return ::export_single_image(parent, bundle);
}

VNResult<std::string> ImageSaveExportsImpl::export_single_vni(QWidget* parent,
                                                              const std::shared_ptr<DataBundle>& bundle) {
  return ::export_single_vni(parent, bundle);
}

VNResult<bool> ImageSaveExportsImpl::export_to_file(QWidget* parent, const std::shared_ptr<DataBundle>& bundle,
                                                    const std::string& path, const std::string& mime_type) {
  const ExportOperations::ImageExport* images = ExportOperations::image_export();
  if (!images) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("image export"));
  VNResult<std::optional<ImageExportSpec>> spec = images->run_dialog(parent, {bundle}, false, mime_type);
  if (!spec.ok()) return spec.get_error();
  if (!spec.value()) return false;
  if (VNErrorPtr error = images->render_image_for_export(bundle, *spec.value(), path)) return error;
  return true;
}

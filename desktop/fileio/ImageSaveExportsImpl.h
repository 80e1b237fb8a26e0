#pragma once
// The exports behind saving an image opened without import: the image and
// single-image-document exports of ExportImages and, for a known target,
// the image export dialog without its options panel and its render.

#include "desktop/fileio/ImageSaveExports.h"

class ImageSaveExportsImpl : public ImageSaveExports {
 public:
  // export_single_image of the bundle.
  VNResult<std::string> export_single_image(QWidget* parent, const std::shared_ptr<DataBundle>& bundle) override;
  // export_single_vni of the bundle.
  VNResult<std::string> export_single_vni(QWidget* parent, const std::shared_ptr<DataBundle>& bundle) override;
  // The dialog for bundle fixed to mime_type, then the render into path;
  // VNError_Export_NotAvailable without the image export.
  VNResult<bool> export_to_file(QWidget* parent, const std::shared_ptr<DataBundle>& bundle, const std::string& path,
                                const std::string& mime_type) override;
};

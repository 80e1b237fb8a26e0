/*
 * Renders a bundle in two stages: the image is requested only after prepare succeeds, and an error
 * from preparing becomes the returned result.
 */
#include "cloud/imagesync/ImageRenderFunction.h"

#include "render/export/ExportRenderJob.h"

VNResult<std::vector<uint8_t>> render_export_image(const std::shared_ptr<DataBundle>& bundle,
                                                   const ImageExportSpec& spec,
                                                   const std::shared_ptr<OpenGLBackend>& backend) {
  ExportRenderJob job;
  if (VNErrorPtr error = job.prepare(bundle, spec).get_error()) return error;
  return job.get_image_data(backend, nullptr);
}

#pragma once
// The one place where an image upload asks for a rendered image: a bundle
// and the export settings in, the encoded image out. The product renders
// with ExportRenderJob; tests that only plan or count install their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class DataBundle;
class OpenGLBackend;
class ImageExportSpec;

using ImageRenderFunction = std::function<VNResult<std::vector<uint8_t>>(
    const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& spec,
    const std::shared_ptr<OpenGLBackend>& backend)>;

// The encoded image of bundle under spec through ExportRenderJob, rendered
// with backend unless the bundle caches an equal export render.
VNResult<std::vector<uint8_t>> render_export_image(const std::shared_ptr<DataBundle>& bundle,
                                                   const ImageExportSpec& spec,
                                                   const std::shared_ptr<OpenGLBackend>& backend);

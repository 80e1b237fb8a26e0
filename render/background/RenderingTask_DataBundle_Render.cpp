#include "base/core/VNError_InternalError.h"
#include "render/background/RenderingTask_DataBundle.h"
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"

// Interim until the editing context exists: every render fails cleanly.
VNErrorPtr RenderingTask_DataBundle::render(const std::shared_ptr<OpenGLBackend>&) {
  return fail(std::make_shared<VNError_InternalError>("no editing context to render with"));
}

void RenderingTask_DataBundle_Thumbnail::setup_edit_core(EditCoreContext&) {}
void RenderingTask_DataBundle_Thumbnail::fit_to_view(EditCoreContext&, OpenGLBackend&) {}
void RenderingTask_DataBundle_UnsavedAnnotatedImage::setup_edit_core(EditCoreContext&) {}
void RenderingTask_DataBundle_UnsavedAnnotatedImage::fit_to_view(EditCoreContext&, OpenGLBackend&) {}

#include "editcore/graphics/VNError_OpenGL_CannotAllocateRenderingSurface.h"

std::string VNError_OpenGL_CannotAllocateRenderingSurface::get_message() const {
  return translate_with_arg("error:OpenGL_CannotAllocateRenderingSurface", resolution_);
}

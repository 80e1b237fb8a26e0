#include "editcore/graphics/VNError_OpenGL.h"

std::string VNError_OpenGL::get_message() const { return translate_with_arg("error:OpenGL", detail_); }

std::string VNError_OpenGL::get_short_message() const {
  if (has_short_text("error:OpenGL-short")) return translate_with_arg("error:OpenGL-short", detail_);
  return get_message();
}

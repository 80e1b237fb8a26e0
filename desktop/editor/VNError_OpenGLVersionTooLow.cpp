#include "desktop/editor/VNError_OpenGLVersionTooLow.h"

std::string VNError_OpenGLVersionTooLow::get_message() const {
  return translate_with_arg("error:OpenGLVersionTooLow", version_);
}

std::string VNError_OpenGLVersionTooLow::get_short_message() const {
  if (has_short_text("error:OpenGLVersionTooLow-short"))
    return translate_with_arg("error:OpenGLVersionTooLow-short", version_);
  return get_message();
}

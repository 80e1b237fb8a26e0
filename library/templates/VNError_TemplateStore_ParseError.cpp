#include "library/templates/VNError_TemplateStore_ParseError.h"

std::string VNError_TemplateStore_ParseError::get_message() const {
  return translate_text("error:TemplateStore_ParseError");
}

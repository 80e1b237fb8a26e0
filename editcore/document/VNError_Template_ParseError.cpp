/*
 * Puts the stored detail into a translated text, using the "-short" key for the short form only
 * when that text exists.
 */
#include "editcore/document/VNError_Template_ParseError.h"

std::string VNError_Template_ParseError::get_message() const {
  return translate_with_arg("error:Template_ParseError", detail_);
}

std::string VNError_Template_ParseError::get_short_message() const {
  if (has_short_text("error:Template_ParseError-short"))
    return translate_with_arg("error:Template_ParseError-short", detail_);
  return get_message();
}

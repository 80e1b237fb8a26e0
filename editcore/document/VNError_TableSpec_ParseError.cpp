/*
 * Puts the stored detail into a translated text; the short form depends on a separate key and
 * falls back to the full message.
 */
#include "editcore/document/VNError_TableSpec_ParseError.h"

std::string VNError_TableSpec_ParseError::get_message() const {
  return translate_with_arg("error:TableSpec_ParseError", detail_);
}

std::string VNError_TableSpec_ParseError::get_short_message() const {
  if (has_short_text("error:TableSpec_ParseError-short"))
    return translate_with_arg("error:TableSpec_ParseError-short", detail_);
  return get_message();
}

/*
 * Builds both texts by putting the stored FreeType detail into a translated entry, the long
 * message standing in for a missing short one.
 */
#include "editcore/graphics/text/VNError_Freetype_CannotLoadFont.h"

std::string VNError_Freetype_CannotLoadFont::get_message() const {
  return translate_with_arg("error:Freetype_CannotLoadFont", detail_);
}

std::string VNError_Freetype_CannotLoadFont::get_short_message() const {
  if (has_short_text("error:Freetype_CannotLoadFont-short"))
    return translate_with_arg("error:Freetype_CannotLoadFont-short", detail_);
  return get_message();
}

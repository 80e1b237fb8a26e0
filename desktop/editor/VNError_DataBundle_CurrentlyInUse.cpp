#include "desktop/editor/VNError_DataBundle_CurrentlyInUse.h"

std::string VNError_DataBundle_CurrentlyInUse::get_message() const {
  return translate_with_arg("error:DataBundle_CurrentlyInUse", "");
}

std::string VNError_DataBundle_CurrentlyInUse::get_short_message() const {
  if (has_short_text("error:DataBundle_CurrentlyInUse-short"))
    return translate_with_arg("error:DataBundle_CurrentlyInUse-short", "");
  return get_message();
}

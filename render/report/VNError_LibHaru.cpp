/*
 * Both texts are translated when asked for, not at construction; only detail_ is stored.
 */
#include "render/report/VNError_LibHaru.h"

std::string VNError_LibHaru::get_message() const {
  return translate_with_arg("error:LibHaru", detail_);
}

std::string VNError_LibHaru::get_short_message() const {
  if (has_short_text("error:LibHaru-short")) return translate_with_arg("error:LibHaru-short", detail_);
  return get_message();
}

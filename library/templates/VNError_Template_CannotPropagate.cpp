#include "library/templates/VNError_Template_CannotPropagate.h"

std::string VNError_Template_CannotPropagate::get_message() const {
  return translate_with_arg("error:Template_CannotPropagate", name_);
}

std::string VNError_Template_CannotPropagate::get_short_message() const {
  if (has_short_text("error:Template_CannotPropagate-short"))
    return translate_with_arg("error:Template_CannotPropagate-short", name_);
  return get_message();
}

/*
 * Builds the translated message for a camera status. Status -8 picks the detail key
 * "error:Daheng_Camera:8"; 0, positive values and those below -14 pick the unknown text.
 */
#include "media/camera/daheng/VNError_Daheng_Camera.h"

std::string VNError_Daheng_Camera::get_message() const {
  // In 64 bits: the lowest status has no 32-bit negation.
  const long long negated = -static_cast<long long>(status_);
  const std::string detail = negated >= 1 && negated <= 14 ? "error:Daheng_Camera:" + std::to_string(negated)
                                                          : std::string("error:Daheng_Camera:unknown");
  return translate_with_args("error:Daheng_Camera", negated, translate_text(detail));
}

#include "cloud/twoway/VNError_Cloud_PushHeldBack.h"

std::string VNError_Cloud_PushHeldBack::get_message() const {
  return translate_with_args("error:Cloud_PushHeldBack", entry_, holder_);
}

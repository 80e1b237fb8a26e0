#include "cloud/twoway/VNError_Cloud_PullHeldBack.h"

std::string VNError_Cloud_PullHeldBack::get_message() const {
  return translate_with_args("error:Cloud_PullHeldBack", entry_, holder_);
}

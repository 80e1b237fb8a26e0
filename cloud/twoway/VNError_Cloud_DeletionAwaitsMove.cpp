#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"

std::string VNError_Cloud_DeletionAwaitsMove::get_message() const {
  return translate_with_args("error:Cloud_DeletionAwaitsMove", get_entry(), get_holder());
}

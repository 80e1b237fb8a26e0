#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"

std::string VNError_Cloud_DeletionHeldBack::get_message() const {
  if (kind_changed_)
    return translate_with_args(on_server_ ? "error:Cloud_KindChangeHeldBackOnServer" : "error:Cloud_KindChangeHeldBackInLibrary",
                               entry_);
  return translate_with_args(on_server_ ? "error:Cloud_DeletionHeldBackOnServer" : "error:Cloud_DeletionHeldBackInLibrary",
                             entry_, holder_);
}

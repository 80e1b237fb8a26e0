#include "desktop/editor/PhotoReadFailure.h"

#include <memory>

#include "base/files/FileErrors.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"

namespace {

const VNError* first_cause(const VNError* error) {
  return error && !error->causes.empty() ? error->causes.front().get() : nullptr;
}

}  // namespace

VNErrorPtr photo_read_failure(const VNErrorPtr& error) {
  const VNError* at = error.get();
  while (at && !dynamic_cast<const VNError_EditCore_CannotReadBackgroundImage*>(at)) at = first_cause(at);
  // The first file below the photo's failure is the photo itself.
  for (; at; at = first_cause(at)) {
    if (const auto* file = dynamic_cast<const VNError_Files_CannotReadFile*>(at)) {
      auto named = std::make_shared<VNError_Files_CannotReadFile>(file->get_path());
      named->set_cause(error);
      return named;
    }
  }
  return nullptr;
}

std::string innermost_message(const VNErrorPtr& error) {
  const VNError* at = error.get();
  while (first_cause(at)) at = first_cause(at);
  return at ? at->get_message() : std::string();
}

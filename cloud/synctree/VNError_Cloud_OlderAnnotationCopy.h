#pragma once
// A server bundle lacks "annotation.vnm" and its one other annotation file is
// older than this computer's copy of the photo: it is never pulled over that
// copy, and the bundle is not synced. The argument is the file's server path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_OlderAnnotationCopy : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_OlderAnnotationCopy(std::string path)
      : VNError_CloudTextArgument("error:Cloud_OlderAnnotationCopy", std::move(path)) {}
};

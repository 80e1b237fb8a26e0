#pragma once
// A picture or an annotation file standing in a server folder outside any
// bundle (the data root, or a folder that holds bundles below it): it is
// never synced. The argument is the file's server path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_LooseServerFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_LooseServerFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_LooseServerFile", std::move(path)) {}
};

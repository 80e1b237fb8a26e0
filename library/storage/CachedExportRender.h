#pragma once
// An export render known to lie in a bundle's cache folder.

#include <memory>
#include <string>

#include "library/storage/CachedRenderSpec.h"

struct CachedExportRender {
  std::shared_ptr<const CachedRenderSpec> spec;  // what it was rendered with
  std::string filename;                          // the image's name inside the cache folder
};

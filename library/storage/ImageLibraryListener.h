#pragma once
// A listener object of the image library; both calls do nothing unless overridden.

#include "base/core/Path.h"
#include "base/locks/ChangeOperation.h"

class ImageLibraryListener {
 public:
  virtual ~ImageLibraryListener() = default;
  // The library's root directory changed to path.
  virtual void on_path_changed(const Path& path);
  // An entry of the library changed on disk.
  virtual void on_entity_operation(const ChangeOperation& op);
};

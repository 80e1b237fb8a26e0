#pragma once
// The base of the thumbnail cache: from its construction it hears the
// library's change records and passes on the two that concern its pictures.

#include <functional>
#include <memory>
#include <string>

#include "base/locks/ChangeOperation.h"

class ThumbnailCache {
 public:
  // Subscribes to the installed library (which must exist) for the cache's lifetime.
  ThumbnailCache();
  virtual ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The content of the entity at path changed: its pictures are stale.
  virtual void on_entity_changed(const std::string& path);
  // The entity at path was removed: its pictures go.
  virtual void on_entity_removed(const std::string& path);

 private:
  std::shared_ptr<std::function<void(ChangeOperation)>> subscription_;
};

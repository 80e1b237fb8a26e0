#pragma once
// The base of the thumbnail cache: from its construction it hears the
// library's change records and passes on the three that concern its pictures.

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
  // The entity moved from old_path to new_path: pictures kept under the old path are stale.
  virtual void on_entity_moved(const std::string& old_path, const std::string& new_path);

 private:
  std::shared_ptr<std::function<void(ChangeOperation)>> subscription_;
};

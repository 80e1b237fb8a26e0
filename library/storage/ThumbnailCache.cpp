/*
 * Connects the cache to the library's change records and sorts them by operation into three
 * virtual handlers. The handlers do nothing here, so a derived cache overrides those it needs.
 */
#include "library/storage/ThumbnailCache.h"

#include "base/core/CrashLog.h"
#include "library/storage/ImageLibrary.h"

ThumbnailCache::ThumbnailCache() {
  // Other operations are dropped. The handlers are called through this, so a record arriving after
  // construction reaches the derived class's override.
  subscription_ = std::make_shared<std::function<void(ChangeOperation)>>([this](ChangeOperation op) {
    if (op.operation == ChangeOperation::content_changed) on_entity_changed(op.path);
    else if (op.operation == ChangeOperation::deleted) on_entity_removed(op.path);
    else if (op.operation == ChangeOperation::path_changed) on_entity_moved(op.old_path, op.path);
  });
  ImageLibrary* library = ImageLibrary::get_instance();
  soft_warn(library != nullptr, "ThumbnailCache::ThumbnailCache", "no image library installed");
  // Without a library the object is still built, but it receives no records.
  if (library) library->entity_operation_listeners.add_listener(subscription_);
}

ThumbnailCache::~ThumbnailCache() = default;

void ThumbnailCache::on_entity_changed(const std::string&) {}

void ThumbnailCache::on_entity_removed(const std::string&) {}

void ThumbnailCache::on_entity_moved(const std::string&, const std::string&) {}

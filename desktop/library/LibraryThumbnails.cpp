#include "desktop/library/LibraryThumbnails.h"

#include "desktop/render/ThumbnailCache_Qt.h"

namespace {
std::shared_ptr<ThumbnailCache_Qt>& installed() {
  static std::shared_ptr<ThumbnailCache_Qt> cache;
  return cache;
}
}  // namespace

void set_library_thumbnail_cache(std::shared_ptr<ThumbnailCache_Qt> cache) { installed() = std::move(cache); }

ThumbnailCache_Qt* get_library_thumbnail_cache() { return installed().get(); }

QPixmap library_thumbnail(const std::string& path, bool greyed) {
  return installed() ? installed()->get_thumbnail(path, greyed) : QPixmap();
}

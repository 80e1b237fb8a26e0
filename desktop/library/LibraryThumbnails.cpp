/*
 * Forwards thumbnail requests to one process-wide function, kept in a function-local static so
 * that it is constructed before its first use.
 */
#include "desktop/library/LibraryThumbnails.h"

namespace {
LibraryThumbnailLookup& installed() {
  static LibraryThumbnailLookup lookup;
  return lookup;
}
}  // namespace

void set_library_thumbnail_lookup(LibraryThumbnailLookup lookup) { installed() = std::move(lookup); }

QPixmap library_thumbnail(const std::string& path, bool greyed) {
  return installed() ? installed()(path, greyed) : QPixmap();
}

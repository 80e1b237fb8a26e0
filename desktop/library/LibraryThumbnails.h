#pragma once
// The process-wide thumbnail cache that the browser's model and tiles draw
// from; start-up installs it. Without one every thumbnail is an empty pixmap.

#include <memory>
#include <string>

#include <QPixmap>

class ThumbnailCache_Qt;

// Installs cache (null removes it). GUI thread.
void set_library_thumbnail_cache(std::shared_ptr<ThumbnailCache_Qt> cache);
// The installed cache, or null.
ThumbnailCache_Qt* get_library_thumbnail_cache();
// The thumbnail of the bundle at path (UTF-8), grey when greyed; empty while none is ready.
QPixmap library_thumbnail(const std::string& path, bool greyed);

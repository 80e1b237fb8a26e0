#pragma once
// Where the browser's model and tiles get thumbnails from: the process-wide
// thumbnail cache once start-up installs it. Never renders on the caller's
// thread; without a lookup every thumbnail is an empty pixmap.

#include <functional>
#include <string>

#include <QPixmap>

// The thumbnail of the entity at path (UTF-8), grey when greyed; empty while none is rendered.
using LibraryThumbnailLookup = std::function<QPixmap(const std::string& path, bool greyed)>;

void set_library_thumbnail_lookup(LibraryThumbnailLookup lookup);
QPixmap library_thumbnail(const std::string& path, bool greyed);

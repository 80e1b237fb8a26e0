#pragma once
// Pictures read from library files by their exact bytes. A library path may
// hold bytes that are not UTF-8 (a name from a USB stick, another system's
// archive, a sync); a QString made from such a path names another file, so
// the bytes go through the project's file reading and only the content
// reaches Qt.

#include <QImage>

#include "base/core/Path.h"

// The image in the regular file at path, decoded by Qt by its content; a
// null image when the file cannot be read or decoded.
QImage read_image_file(const Path& path);

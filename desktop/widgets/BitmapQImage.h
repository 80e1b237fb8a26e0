#pragma once
// Pixel buffers shown by widgets.

#include <memory>

#include <QImage>

struct BitmapImage;

// A QImage (Format_RGBA8888) copy of an RGBA image, row by row; a null
// image for an empty pointer or an image of another format.
QImage bitmap_to_qimage(const std::shared_ptr<BitmapImage>& image);

#pragma once
// Opening images without importing them into the library: image files and
// single-image documents chosen in the open dialog, and the picture of the
// system clipboard. Each opens in an editor window of its own; every failure
// is shown once and the next file follows. GUI thread.

#include <string>
#include <vector>

class QWidget;

// Asks over parent for files and opens each as the open_image_paths does.
void open_images_without_import(QWidget* parent);
// Opens each path (UTF-8) in its order: a single-image document, a JPEG or a
// PNG by its suffix, anything else as an unsupported format.
void open_image_paths(const std::vector<std::string>& paths);
// Opens the image of the system clipboard titled "Clipboard"; nothing when
// the clipboard holds no image.
void open_clipboard_image();

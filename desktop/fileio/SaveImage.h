#pragma once
// Saving the image of an editor window. Library images and single-image
// documents are saved here; the other kinds are refused with a message
// until their saves are built.

#include <memory>

class ImageEditingContext;
class QWidget;

// Saves the image of context, asking first when it was only partly loaded
// (written by a newer version). Shows its own errors; true when saved.
bool save_image(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context);

#pragma once
// The image-settings defaults of new images as the preference pages read them.

#include "editcore/document/ImageSettings.h"

// The stored defaults; where they cannot be read, the built-in ones (and
// what was read before the problem).
ImageSettings stored_image_defaults();

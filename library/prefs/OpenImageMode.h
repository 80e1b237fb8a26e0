#pragma once
// Where an image opened from the library browser is shown, stored by name
// (table open_image_in_mode in base/enums/EnumNames_Library).

#include <cstdint>

enum class OpenImageMode : int32_t {
  NewWindow = 0,
  ActiveWindow = 1,
};

// The name the editor window's code uses for the same type.
using OpenImageInMode = OpenImageMode;

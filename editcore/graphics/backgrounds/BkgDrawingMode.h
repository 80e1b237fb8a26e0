#pragma once
// How the photo is drawn; stored by name through enum_names::bkg_drawing_mode().

#include <cstdint>

enum class BkgDrawingMode : int32_t { normal = 0, hide = 1 };

#pragma once
// The two stored sets of image export options.

#include <cstdint>

enum class ImageExportOptionsKind : int32_t {
  Default = 0,  // edited on the preference page, used by every export that asks for the default
  Custom = 1,   // last confirmed in the image export dialog without the default settings
};

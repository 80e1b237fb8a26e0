#pragma once
// The colour presets of the blank canvas; stored by name through
// enum_names::canvas_preset(). Any other number is kept as it is and has no
// colours of its own.

#include <cstdint>

enum class CanvasPreset : int32_t { custom = 0, white = 1, black = 2, dark_blue = 3 };

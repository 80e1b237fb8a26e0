#pragma once
// How paragraph lines sit in their width. Any other value (the text
// element's block alignment 3 among them) leaves lines where they are.

#include <cstdint>

enum TextAlignment : uint8_t { TextAlignment_Left = 0, TextAlignment_Center = 1, TextAlignment_Right = 2 };

#pragma once
// What the blank canvas draws over its clear colour; stored by name through
// enum_names::canvas_pattern().

#include <cstdint>

enum class CanvasPattern : int32_t { none = 0, grid = 1 };

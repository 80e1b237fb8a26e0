#pragma once
// Whether a fill has a colour of its own or follows the line colour; stored
// by name ("custom", "master").

#include <cstdint>

enum class FillColorMode : int32_t { custom = 0, master = 1 };

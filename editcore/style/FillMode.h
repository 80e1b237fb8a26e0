#pragma once
// The older files' fill switch; stored by name ("none", "shaded").

#include <cstdint>

enum class FillMode : int32_t { none = 0, shaded = 1 };

#pragma once
#include <cstdint>

// No decode is ever asked for more pixels than this, the largest budget the
// preferences offer: a header that claims a huge size from a few bytes is
// decoded reduced, never at gigabytes, and a canvas extension beyond it fails
// instead of growing.
constexpr uint32_t kMaxDecodePixels = 256000000;

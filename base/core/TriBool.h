#pragma once
// A one-byte flag that also knows "not decided": whether a piece of
// information is known to be there, known to be absent, or neither.

#include <cstdint>

enum class TriBool : uint8_t {
  False = 0,
  True = 1,
  Undefined = 255,
};

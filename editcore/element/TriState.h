#pragma once
// A one-byte answer that may be undetermined; the values are those of the
// undo steps' changed flag.

#include <cstdint>

#include "editcore/editor/UndoOp.h"

using TriState = uint8_t;

constexpr TriState kTriStateFalse = UndoOp::kChangedFalse;
constexpr TriState kTriStateTrue = UndoOp::kChangedTrue;
constexpr TriState kTriStateUndetermined = UndoOp::kChangedUnset;

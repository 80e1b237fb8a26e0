#pragma once
// A one-byte answer that may be undetermined; the values are those of the
// undo steps' changed flag. The constants are base's tri-state flags.

#include <cstdint>

#include "base/enums/EnumNames_Values.h"
#include "editcore/undo/UndoOp.h"

using TriState = uint8_t;

static_assert(kTriStateFalse == UndoOp::kChangedFalse && kTriStateTrue == UndoOp::kChangedTrue &&
                  kTriStateUndetermined == UndoOp::kChangedUnset,
              "tri-state flags and the changed flag of undo steps agree");

#pragma once
// What closing an edited image does with unsaved changes, stored by name
// (table confirm_unsaved_changes in base/enums/EnumNames_Library).

#include <cstdint>

enum class UnsavedChangesAction : int32_t {
  Ask = 0,
  Discard = 1,
  Save = 2,
};

// The name the editor window's code uses for the same type.
using ConfirmUnsavedChanges = UnsavedChangesAction;

#pragma once
// Category bits an interaction answers with; a class may combine them.

#include <cstdint>

namespace InteractionCategory {
enum : uint32_t {
  kActivate = 1,       // selects or activates an element
  kDeactivateAll = 2,  // deactivates all elements
  kCreate = 4,         // creates a new element (tool interactions)
  kModify = 8,         // modifies an element
  kView = 16,          // changes the view
  kButton = 32,        // presses an on-canvas button or toggles a label
};
}  // namespace InteractionCategory

/*
 * Defines the switches as atomics, shared between threads without a lock.
 */
#include "editcore/elements/area/AreaEditMode.h"

std::atomic<bool> area_edit_mode_may_add_points{true};
std::atomic<bool> area_edit_mode_may_delete_points{true};

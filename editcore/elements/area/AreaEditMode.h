#pragma once
// Process-wide switches of the area's edit mode, set by the area's context
// tool bar: whether pressing an edge of the active area may insert a corner,
// and whether a corner dragged onto its neighbours' line may be removed.
// Both are on at start.

#include <atomic>

extern std::atomic<bool> area_edit_mode_may_add_points;
extern std::atomic<bool> area_edit_mode_may_delete_points;

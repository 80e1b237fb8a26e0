#pragma once
// Sets of touch ids, as an interaction's activation returns them.

#include <cstdint>
#include <set>

using TouchIdSet = std::set<int32_t>;

// The set holding just this touch id.
TouchIdSet make_touch_id_set(int32_t touch_id);

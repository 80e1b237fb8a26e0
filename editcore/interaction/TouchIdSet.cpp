#include "editcore/interaction/TouchIdSet.h"

TouchIdSet make_touch_id_set(int32_t touch_id) { return TouchIdSet{touch_id}; }

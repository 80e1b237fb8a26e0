#pragma once
// The start-up's singletons step as the splash runs it: on a worker thread,
// the calling (GUI) thread serving it meanwhile.
#include "base/core/VNError.h"

// Runs init_singletons2 on a worker; its result.
VNErrorPtr run_init_singletons2_on_worker();

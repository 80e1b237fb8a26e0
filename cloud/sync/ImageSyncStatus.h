#pragma once
// How an image-upload run that did not fail ended.
#include <cstdint>

enum class ImageSyncStatus : int32_t {
  DONE = 1,            // all actions gone through; single actions may have failed or a stop cut them short
  LIBRARY_LOCKED = 2,  // the library root lock was refused; nothing was scanned or uploaded
};

#pragma once
// Asking the background pipeline for a bundle's thumbnail.

#include <cstdint>
#include <memory>

class DataBundle;

// Queues a thumbnail task for bundle with samples of multisampling under the
// path lock "lock:thumbnail-rendering"; true when it was handed to the
// running pipeline (which drops it itself when an equal task is queued).
// False when the lock is refused or no pipeline runs; the caller then
// clears its marker.
bool request_thumbnail_rendering(const std::shared_ptr<DataBundle>& bundle, int32_t samples);

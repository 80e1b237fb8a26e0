#include "render/background/ThumbnailRequest.h"

#include "base/locks/DataLocker.h"
#include "library/storage/DataBundle.h"
#include "render/background/BkgRenderingPipeline.h"
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"
#include "render/background/ThumbnailRenderingState.h"

bool request_thumbnail_rendering(const std::shared_ptr<DataBundle>& bundle, int32_t samples) {
  if (!bundle) return false;
  Path path = bundle->get_path();
  std::shared_ptr<VNLock> lock = DataLocker::get_instance().lock(path, LockMode::Shared, false, "lock:thumbnail-rendering");
  if (!lock->is_held()) return false;
  std::shared_ptr<BkgRenderingPipeline> pipeline = BkgRenderingPipeline::get_global_instance();
  std::shared_ptr<RenderingPipeline> queue = pipeline ? pipeline->get_rendering_pipeline() : nullptr;
  if (!queue) return false;  // the task and its lock go here
  // Recorded before queuing, so that the worker's end of the render cannot come first.
  ThumbnailRenderingState::get_instance().set_under_way(path.to_string());
  queue->add_rendering_task(std::make_shared<RenderingTask_DataBundle_Thumbnail>(bundle, samples, std::move(lock)));
  return true;
}

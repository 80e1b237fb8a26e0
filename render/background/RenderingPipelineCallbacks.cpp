/*
 * Gives the result callbacks empty defaults, so that a receiver overrides just those it needs, and
 * turns the end of a thumbnail task into a library notification.
 */
#include "render/background/RenderingPipelineCallbacks.h"

#include "base/locks/ChangeOperation.h"
#include "library/storage/ImageLibrary.h"
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"

RenderingPipelineCallbacks::~RenderingPipelineCallbacks() = default;

void RenderingPipelineCallbacks::on_task_completed(const std::shared_ptr<RenderingTask>&) {}

void RenderingPipelineCallbacks::on_task_error(const std::shared_ptr<RenderingTask>&, const VNErrorPtr&) {}

void RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished(
    const std::shared_ptr<RenderingTask>& task, bool success) {
  // The cast also gives null for a null task, so this returns before get_path is called on it.
  if (!dynamic_cast<const RenderingTask_DataBundle_Thumbnail*>(task.get())) return;
  // The path is read now, after the rendering, not when the task was queued.
  ChangeOperation op(task->get_path(), ChangeOperation::data_bundle,
                     success ? ChangeOperation::thumbnail_ready : ChangeOperation::thumbnail_failed,
                     "RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished");
  ImageLibrary::broadcast_entity_operation_notification(op);
}

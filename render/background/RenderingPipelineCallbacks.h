#pragma once
// How rendering results leave the pipeline's worker thread. The callbacks
// run on the worker; the Qt build turns them into queued signals.

#include <memory>

#include "base/core/VNError.h"

class RenderingTask;

class RenderingPipelineCallbacks {
 public:
  virtual ~RenderingPipelineCallbacks();
  // The task rendered without error; nothing here.
  virtual void on_task_completed(const std::shared_ptr<RenderingTask>& task);
  // The task's render returned error; nothing here.
  virtual void on_task_error(const std::shared_ptr<RenderingTask>& task, const VNErrorPtr& error);

  // For a thumbnail task, tells the library thumbnail_ready (success) or
  // thumbnail_failed for its bundle; nothing for other tasks. GUI thread.
  static void broadcast_thumbnail_op_when_thumbnail_task_finished(const std::shared_ptr<RenderingTask>& task,
                                                                  bool success);
};

#pragma once
// The pipeline of the desktop program: it renders with a Qt off-screen back
// end and announces results through the RenderingResultBroadcaster.
//
// The worker is a QThread and results travel through
// RenderingResultBroadcaster's queued signals. ThumbnailCache_Qt in this folder
// is bounded, looks up in constant time, greys deleted entries and is safe
// against change notices from any thread.

#include <memory>

#include "render/background/BkgRenderingPipeline.h"
#include "render/background/RenderingPipelineCallbacks.h"

class OpenGLBackend_Qt;

class BkgRenderingPipeline_Qt : public BkgRenderingPipeline {
 public:
  // Emits the broadcaster's signals on the worker thread.
  class RenderingPipelineCallbacks_Qt : public RenderingPipelineCallbacks {
   public:
    void on_task_completed(const std::shared_ptr<RenderingTask>& task) override;
    void on_task_error(const std::shared_ptr<RenderingTask>& task, const VNErrorPtr& error) override;
  };

  // Makes the back end and the callbacks; the broadcaster exists from here on.
  BkgRenderingPipeline_Qt();
  // Stops before the callbacks go.
  ~BkgRenderingPipeline_Qt() override;

  // The Qt off-screen back end.
  std::shared_ptr<OpenGLBackend> get_opengl_backend() override;

 private:
  std::shared_ptr<OpenGLBackend_Qt> opengl_backend_;
  std::unique_ptr<RenderingPipelineCallbacks_Qt> callbacks_qt_;
};

#include "desktop/render/BkgRenderingPipeline_Qt.h"

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/render/RenderingResultBroadcaster.h"

void BkgRenderingPipeline_Qt::RenderingPipelineCallbacks_Qt::on_task_completed(
    const std::shared_ptr<RenderingTask>& task) {
  emit RenderingResultBroadcaster::get_instance().onRenderingTaskCompleted(task);
}

void BkgRenderingPipeline_Qt::RenderingPipelineCallbacks_Qt::on_task_error(const std::shared_ptr<RenderingTask>& task,
                                                                          const VNErrorPtr& error) {
  emit RenderingResultBroadcaster::get_instance().onRenderingError(task, error);
}

BkgRenderingPipeline_Qt::BkgRenderingPipeline_Qt()
    : opengl_backend_(std::make_shared<OpenGLBackend_Qt>()),
      callbacks_qt_(std::make_unique<RenderingPipelineCallbacks_Qt>()) {
  RenderingResultBroadcaster::get_instance();
  set_callbacks(callbacks_qt_.get());
}

BkgRenderingPipeline_Qt::~BkgRenderingPipeline_Qt() { stop(); }

std::shared_ptr<OpenGLBackend> BkgRenderingPipeline_Qt::get_opengl_backend() { return opengl_backend_; }

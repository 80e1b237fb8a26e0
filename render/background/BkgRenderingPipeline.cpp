#include "render/background/BkgRenderingPipeline.h"

#include "base/core/CrashLog.h"
#include "base/logging/Logging.h"
#include "editcore/graphics/OpenGLBackend.h"

namespace {

std::mutex& global_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<BkgRenderingPipeline>& global_pipeline() {
  static std::shared_ptr<BkgRenderingPipeline> pipeline;
  return pipeline;
}

}  // namespace

BkgRenderingPipeline::BkgRenderingPipeline() = default;

BkgRenderingPipeline::~BkgRenderingPipeline() {
  // A derived class's back end may be gone by now; stop only joins what runs.
  stop();
}

void BkgRenderingPipeline::set_global_instance(std::shared_ptr<BkgRenderingPipeline> pipeline) {
  std::shared_ptr<BkgRenderingPipeline> old;
  {
    std::lock_guard<std::mutex> guard(global_mutex());
    old = std::move(global_pipeline());
    global_pipeline() = std::move(pipeline);
  }
  // old is destroyed here, outside the lock, when this was its last owner.
}

std::shared_ptr<BkgRenderingPipeline> BkgRenderingPipeline::get_global_instance() {
  std::lock_guard<std::mutex> guard(global_mutex());
  return global_pipeline();
}

void BkgRenderingPipeline::set_callbacks(RenderingPipelineCallbacks* callbacks) {
  std::lock_guard<std::mutex> guard(mutex_);
  callbacks_ = callbacks;
}

void BkgRenderingPipeline::set_timing(RenderingPipeline::Timing timing) {
  std::lock_guard<std::mutex> guard(mutex_);
  timing_ = timing;
}

void BkgRenderingPipeline::start() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (state_ != 0 || thread_.joinable()) return;
  backend_ = get_opengl_backend();
  if (backend_) {
    backend_->createSurface();
    surface_made_ = true;
  }
  thread_ = std::thread([this] { run_worker(); });
  condition_.wait(guard, [this] { return state_ >= 1; });
}

void BkgRenderingPipeline::run_worker() {
  std::shared_ptr<RenderingPipeline> pipeline;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    pipeline = std::make_shared<RenderingPipeline>(backend_, timing_);
    pipeline->set_callbacks(callbacks_);
    rendering_pipeline_ = pipeline;
    state_ = 1;
  }
  condition_.notify_all();

  VNErrorPtr error = backend_ ? backend_->initialize() : nullptr;
  if (!backend_ || error) {
    // Without a context nothing can ever render: take the queue away at once,
    // so that thumbnail requests are refused (and clear their markers)
    // instead of queuing work that would never run.
    std::string text = error ? error->get_message() : "no OpenGL back end";
    log_error("BkgRenderingPipeline", 0, "cannot create the rendering context: " + text);
    crash_log_message("warn BkgRenderingPipeline::run_worker", "cannot create the rendering context: " + text);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      rendering_pipeline_.reset();
      state_ = 2;
    }
    condition_.notify_all();
    return;
  }

  pipeline->run();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    rendering_pipeline_.reset();
  }
  pipeline.reset();
  backend_->release();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    state_ = 2;
  }
  condition_.notify_all();
}

void BkgRenderingPipeline::stop() {
  std::unique_lock<std::mutex> guard(mutex_);
  if (state_ == 0 && !thread_.joinable()) return;
  if (state_ != 2 && rendering_pipeline_) rendering_pipeline_->request_stop();
  condition_.wait(guard, [this] { return state_ == 2; });
  if (surface_made_ && backend_) {
    backend_->destroySurface();
    surface_made_ = false;
  }
  if (thread_.joinable()) {
    // The worker has left every section under the mutex once state is 2.
    guard.unlock();
    thread_.join();
  }
}

std::shared_ptr<RenderingPipeline> BkgRenderingPipeline::get_rendering_pipeline() {
  std::lock_guard<std::mutex> guard(mutex_);
  return rendering_pipeline_;
}

int32_t BkgRenderingPipeline::get_state() {
  std::lock_guard<std::mutex> guard(mutex_);
  return state_;
}

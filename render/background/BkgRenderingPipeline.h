#pragma once
// The process-wide background rendering pipeline: one worker thread with its
// own off-screen GL context serving a RenderingPipeline queue. Started and
// stopped on the GUI thread; stop renders what is pending before it returns.
//
// Lock order: this mutex, then the RenderingPipeline's.
//
// The queue is first in, first out: it merges equal thumbnail tasks, waits with
// a short pause for refused "lock:rendering" locks, drains on stop within a
// deadline and follows library deletions and moves; its traces go to the log's
// rendering category, which the program leaves off. The tasks (RenderingTask,
// the data-bundle routine of RenderingTask_DataBundle, the thumbnail task and
// the export task that encodes into memory with the photo's EXIF) report
// through the results' callbacks. request_thumbnail_rendering and
// ThumbnailRenderingState, this run's record of thumbnail renders under way and
// failed, VNError_CannotRenderImage and RenderSpec are here too.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "render/background/RenderingPipeline.h"

class OpenGLBackend;
class QThread;
class RenderingPipelineCallbacks;

class BkgRenderingPipeline {
 public:
  BkgRenderingPipeline();
  // Stops first.
  virtual ~BkgRenderingPipeline();
  BkgRenderingPipeline(const BkgRenderingPipeline&) = delete;
  BkgRenderingPipeline& operator=(const BkgRenderingPipeline&) = delete;

  // The back end the worker renders with; asked once, at start.
  virtual std::shared_ptr<OpenGLBackend> get_opengl_backend() = 0;

  // Replaces the process-wide pipeline (null resets it).
  static void set_global_instance(std::shared_ptr<BkgRenderingPipeline> pipeline);
  // The process-wide pipeline, or null.
  static std::shared_ptr<BkgRenderingPipeline> get_global_instance();

  // The results' receiver (not owned); before start.
  void set_callbacks(RenderingPipelineCallbacks* callbacks);
  // Timing of the queue's lock retries; before start.
  void set_timing(RenderingPipeline::Timing timing);
  // GUI thread, once: makes the surface, starts the worker, returns when it runs.
  void start();
  // GUI thread, idempotent: finishes the queue, ends and joins the worker.
  void stop();

  // The running worker's queue; null before the start, after the end, and
  // when the worker's GL context could not be made.
  std::shared_ptr<RenderingPipeline> get_rendering_pipeline();
  // 0 created, 1 running, 2 ended.
  int32_t get_state();

 private:
  void run_worker();

  std::shared_ptr<RenderingPipeline> rendering_pipeline_;
  // A QThread: Qt keeps its GL contexts per QThread, and a thread of its own
  // making leaves its bookkeeping behind.
  std::unique_ptr<QThread> thread_;
  std::mutex mutex_;
  std::condition_variable condition_;
  int32_t state_ = 0;
  RenderingPipelineCallbacks* callbacks_ = nullptr;
  std::shared_ptr<OpenGLBackend> backend_;
  RenderingPipeline::Timing timing_;
  bool surface_made_ = false;
  bool joined_ = false;
};

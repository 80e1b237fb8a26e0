/*
 * Runs GL jobs one at a time, in order, on a thread with its own context, fed by a mutex-guarded
 * queue. upload posts a job that makes the tile textures, fills them from the row stream and
 * reports through finish; names nobody takes come back as a later deletion job. Queued jobs run
 * even while stopping, because others may be waiting for their outcome. The queue is shared by
 * pointer, so tokens and tiles can outlive the uploader.
 */
#include "editcore/graphics/textures/EarlyTextureUploader.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <future>
#include <utility>
#include <vector>

#include "editcore/graphics/textures/EarlyTextureTiles.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/RowDecodeStream.h"
#include "editcore/graphics/textures/StreamedTileUpload.h"

namespace {

EarlyTextureUploader* g_instance = nullptr;

}  // namespace

bool EarlyTextureUploader::Queue::post(std::function<void(bool stopping)> job) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Once stopped is set the queue can only shrink, which lets run end; the caller must settle a
    // refused job itself.
    if (stopped) return false;
    jobs.push_back(std::move(job));
  }
  changed.notify_one();
  return true;
}

bool EarlyTextureUploader::Queue::wait_for_holds() {
  std::unique_lock<std::mutex> lock(mutex);
  // A timeout with holds still alive also returns true, so the upload then goes ahead. Jobs posted
  // meanwhile wake the thread too, and the predicate sends it back to sleep.
  changed.wait_for(lock, hold_bound, [this] { return stopped || holds == 0; });
  return !stopped;
}

std::shared_ptr<void> EarlyTextureUploader::hold_allocations() {
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    ++queue_->holds;
  }
  // Held weakly so that a token dropped after the uploader is gone finds no queue and does
  // nothing; shared_ptr runs its deleter even for a null pointer.
  std::weak_ptr<Queue> weak = queue_;
  // A token of nothing whose deleter ends the hold.
  return std::shared_ptr<void>(nullptr, [weak](void*) {
    const std::shared_ptr<Queue> queue = weak.lock();
    if (!queue) return;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      --queue->holds;
    }
    queue->changed.notify_all();
  });
}

std::unique_ptr<EarlyTextureUploader> EarlyTextureUploader::start(QOpenGLContext* share,
                                                                std::chrono::milliseconds hold_bound) {
  if (!share) share = QOpenGLContext::globalShareContext();
  if (!share || !QOpenGLContext::supportsThreadedOpenGL()) return nullptr;
  std::unique_ptr<EarlyTextureUploader> uploader(new EarlyTextureUploader);
  uploader->queue_->hold_bound = hold_bound;
  uploader->surface_ = new QOffscreenSurface;
  uploader->surface_->setFormat(share->format());
  uploader->surface_->create();
  uploader->context_ = new QOpenGLContext;
  uploader->context_->setFormat(share->format());
  uploader->context_->setShareContext(share);
  // A context outside share's group could not use the windows' textures; the
  // destructor lets the surface and context go.
  if (!uploader->surface_->isValid() || !uploader->context_->create() ||
      uploader->context_->shareGroup() != share->shareGroup())
    return nullptr;
  EarlyTextureUploader* self = uploader.get();
  uploader->thread_ = QThread::create([self] { self->run(); });
  // A context can be made current only on the thread it belongs to, so it moves before that thread
  // starts; the surface stays on the GUI thread, which creates and deletes it.
  uploader->context_->moveToThread(uploader->thread_);
  uploader->thread_->start();
  g_instance = self;
  return uploader;
}

EarlyTextureUploader::~EarlyTextureUploader() {
  if (g_instance == this) g_instance = nullptr;
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    // Set under the mutex so that run cannot miss it between testing its condition and going to
    // sleep.
    queue_->stopped = true;
  }
  queue_->changed.notify_one();
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
  // The thread handed the context back before it ended.
  delete context_;
  delete surface_;
}

EarlyTextureUploader* EarlyTextureUploader::instance() { return g_instance; }

int64_t EarlyTextureUploader::textures_made() const {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  return queue_->textures_made;
}

int64_t EarlyTextureUploader::textures_deleted() const {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  return queue_->textures_deleted;
}

void EarlyTextureUploader::flush() {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // Jobs run in order, so all earlier ones are done when this one runs. Calling flush from inside
  // a job would deadlock, as the thread would wait for itself.
  if (queue_->post([done](bool) { done->set_value(); })) finished.wait();
}

void EarlyTextureUploader::run() {
  const bool current = context_->makeCurrent(surface_);
  QOpenGLFunctions* gl = current ? context_->functions() : nullptr;
  std::unique_lock<std::mutex> lock(queue_->mutex);
  for (;;) {
    queue_->changed.wait(lock, [&] { return queue_->stopped || !queue_->jobs.empty(); });
    // An empty queue here means stopped is set; jobs still queued at that point are run first.
    if (queue_->jobs.empty()) break;
    std::function<void(bool)> job = std::move(queue_->jobs.front());
    queue_->jobs.pop_front();
    // Jobs are also told to stop when the context could not be made current, so an upload reports
    // no tiles instead of leaving take blocked.
    const bool stopping = queue_->stopped || !gl;
    lock.unlock();
    job(stopping);
    // What it held may post on its way (tiles nobody took ask to be
    // deleted): never under the lock.
    job = nullptr;
    lock.lock();
  }
  lock.unlock();
  if (current) context_->doneCurrent();
  // A QObject can be pushed only from the thread it lives in, so the context is given back here,
  // before the destructor deletes it on the GUI thread.
  context_->moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
}

std::shared_ptr<EarlyTextureTiles> EarlyTextureUploader::upload(std::shared_ptr<RowDecodeStream> stream, int32_t width,
                                                                int32_t height) {
  std::weak_ptr<Queue> weak = queue_;
  auto tiles = std::make_shared<EarlyTextureTiles>(width, height, [weak](std::vector<uint32_t> names) {
    const std::shared_ptr<Queue> queue = weak.lock();
    // After the thread ended the names go with their context group.
    if (!queue) return;
    queue->post([weak, names = std::move(names)](bool) {
      if (!QOpenGLContext::currentContext()) return;
      QOpenGLContext::currentContext()->functions()->glDeleteTextures(GLsizei(names.size()), names.data());
      if (const std::shared_ptr<Queue> owner = weak.lock()) {
        std::lock_guard<std::mutex> lock(owner->mutex);
        owner->textures_deleted += int64_t(names.size());
      }
    });
  });
  std::shared_ptr<Queue> queue = queue_;
  // The job holds the tiles until it has finished them: a photo closed in
  // the meantime lets its names go from here.
  const bool posted = queue_->post([queue, out = tiles, stream, width, height](bool stopping) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (stopping || !context || !stream || out->abandoned()) {
      out->finish({}, nullptr);
      return;
    }
    QOpenGLFunctions* gl = context->functions();
    // Only this job's own errors count.
    for (int i = 0; i < 64 && gl->glGetError() != GL_NO_ERROR; ++i) {
    }
    GLint max_size = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // Serves only as a layout: with no renderer its destructor deletes no textures, so the names
    // live on in the result.
    GLTextureHandle grid(nullptr, {});
    grid.make_grid(TextureSize{width, height}, max_size);
    // The hold is waited out before any texture is allocated, and abandonment is asked again
    // because that wait may have been long.
    if (grid.tiles.empty() || !queue->wait_for_holds() || out->abandoned()) {
      out->finish({}, nullptr);
      return;
    }
    StreamedTileUpload::create_tile_textures(*gl, grid);
    // Set before the first call of next, so rows never leave the stream unmarked, even if the
    // upload fails later.
    out->mark_rows_taken();
    StreamedTileUpload(*gl, grid, true).run([&](TextureRows* rows) { return !out->abandoned() && stream->next(rows); });
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // Another context of the group may use them only once they exist.
    gl->glFinish();
    UploadedTiles made;
    made.tile_size = max_size;
    // Both lists follow the grid's order index for index; a quarter of 0 keeps its place.
    for (const GLTextureTile& tile : grid.tiles) {
      made.names.push_back(tile.name);
      made.quarters.push_back(tile.quarter);
    }
    if (gl->glGetError() != GL_NO_ERROR || out->abandoned()) {
      StreamedTileUpload::delete_tile_textures(*gl, made);
      out->finish({}, nullptr);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      queue->textures_made += int64_t(made.names.size());
      // Quarters count as textures of their own: two tiles, one of them with a quarter, add 3.
      for (GLuint quarter : made.quarters) queue->textures_made += quarter ? 1 : 0;
    }
    out->finish(std::move(made), context->shareGroup());
  });
  // A refused job never runs, so the outcome is set here; otherwise take would wait for ever.
  if (!posted) tiles->finish({}, nullptr);
  return tiles;
}

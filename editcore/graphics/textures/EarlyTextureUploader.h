#pragma once
// A GL thread of its own, in the share group of the editor windows'
// contexts, that allocates a streamed photo's texture tiles and takes the
// photo's rows into them while the window and its context are made: the
// window's GL thread is busy for that long, and the rows waited for it in
// memory. Started once by the program; without it (tests, exports,
// thumbnails) the renderer uploads the rows itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class EarlyTextureTiles;
class RowDecodeStream;
class QOffscreenSurface;
class QOpenGLContext;
class QThread;

class EarlyTextureUploader {
 public:
  // Starts the uploader in share's group (null: the application's global
  // share context) and makes it the instance; none when there is no such
  // context, the platform has no GL on other threads, or the context cannot
  // be made. GUI thread.
  // A hold (hold_allocations) keeps uploads back for at most hold_bound.
  static std::unique_ptr<EarlyTextureUploader> start(QOpenGLContext* share = nullptr,
                                                     std::chrono::milliseconds hold_bound = kHoldBound);
  // Ends the thread after the work it was given; no longer the instance. GUI
  // thread.
  ~EarlyTextureUploader();
  EarlyTextureUploader(const EarlyTextureUploader&) = delete;
  EarlyTextureUploader& operator=(const EarlyTextureUploader&) = delete;

  // The started uploader, or null. GUI thread.
  static EarlyTextureUploader* instance();

  // Begins allocating every tile (GL_MAX_TEXTURE_SIZE at most) of a
  // width x height texture and uploading the stream's rows into them, with
  // the levels a streamed upload makes; the tiles come to the returned object.
  std::shared_ptr<EarlyTextureTiles> upload(std::shared_ptr<RowDecodeStream> stream, int32_t width, int32_t height);

  // Holds back the allocation of tiles, for uploads given or to come, while
  // the returned token lives, for at most the bound given to start: in the
  // software renderer that one call keeps every other context of the group
  // waiting for as long as the texture's pages take (some 90 ms for 24
  // megapixels), and a window's context made meanwhile waited that long for
  // its first objects. Any thread; the token may outlive the uploader.
  std::shared_ptr<void> hold_allocations();
  // The longest a hold keeps an upload back by default (a window that is
  // never shown does not keep its photo from the texture longer).
  static constexpr std::chrono::milliseconds kHoldBound{250};

  // GL textures made so far (tiles and their quarter textures), and of
  // those deleted because nobody took them (tests).
  int64_t textures_made() const;
  int64_t textures_deleted() const;
  // Waits until the work given so far is done (tests).
  void flush();

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void(bool stopping)>> jobs;
    bool stopped = false;
    int holds = 0;  // tokens of hold_allocations alive
    std::chrono::milliseconds hold_bound{0};
    int64_t textures_made = 0;
    int64_t textures_deleted = 0;
    // Queues a job; false once the thread has ended.
    bool post(std::function<void(bool stopping)> job);
    // Waits until no hold is left, the uploader stops or hold_bound has
    // passed; false when it stops.
    bool wait_for_holds();
  };

  EarlyTextureUploader() = default;
  void run();

  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
  QOffscreenSurface* surface_ = nullptr;
  QOpenGLContext* context_ = nullptr;
  QThread* thread_ = nullptr;
};

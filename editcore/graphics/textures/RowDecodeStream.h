#pragma once
// A decode that runs on a thread of its own and hands its rows over in
// bands, so that a texture upload on the GL thread overlaps the decoding.
// The stream owns its thread and the bands; the band last handed out and
// the one before stay readable until the next call to next. A few bands
// taken are decoded into again; each lives in pages of its own, and the
// others' pages go back to the system once their rows are taken (freed heap
// memory stayed with the process). The
// decode never waits for the GL thread: that one is busy making the window
// while the first bands come, and a bound made the picture come later.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "media/image/ImageReader.h"

class RowDecodeStream {
 public:
  // Maps bytes of zeroed pages; null when it cannot. Unmapping takes the same size.
  using PageMapper = std::function<void*(size_t bytes)>;

  // Starts decoding with reader, whose begin_strips gave info, in bands of
  // about band_bytes bytes, their pages from map_pages (the default: anonymous
  // mmap). A band that cannot be had ends the decode with VNError_OutOfMemory.
  RowDecodeStream(std::shared_ptr<ImageReader> reader, const StripDecodeInfo& info, int64_t band_bytes = 1 << 20,
                  PageMapper map_pages = {});
  // Stops the decode after the band being decoded and waits for its thread.
  ~RowDecodeStream();

  // Waits for the next band; false after the last one, or after a failure.
  bool next(TextureRows* rows);
  // Waits until the decode ends; its error, empty when every row came.
  VNErrorPtr wait();
  // Rows handed out by next so far.
  int32_t rows_handed_out() const { return handed_out_; }

 private:
  struct Band {
    Band() = default;
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    int32_t rows = 0;
    uint8_t* pixels = nullptr;  // bytes of mapped pages
    size_t bytes = 0;
  };

  void run();

  // Bands taken that are kept for the decode to fill again.
  static constexpr size_t kSpareBands = 4;

  std::shared_ptr<ImageReader> reader_;
  StripDecodeInfo info_;
  PageMapper map_pages_;
  int32_t stride_ = 0;
  int32_t band_rows_ = 1;
  int32_t handed_out_ = 0;  // the reading thread's

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Band>> ready_;
  std::vector<std::unique_ptr<Band>> spare_;
  std::unique_ptr<Band> current_, previous_;  // handed out, GL thread's
  bool finished_ = false;
  bool stop_ = false;
  VNErrorPtr error_;
  std::thread thread_;
};

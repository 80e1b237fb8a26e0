#include "editcore/graphics/textures/RowDecodeStream.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

#include "base/core/VNError_OutOfMemory.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/image/PixelFormat.h"

RowDecodeStream::Band::~Band() {
  if (pixels) munmap(pixels, bytes);
}

RowDecodeStream::RowDecodeStream(std::shared_ptr<ImageReader> reader, const StripDecodeInfo& info, int64_t band_bytes,
                                 PageMapper map_pages)
    : reader_(std::move(reader)), info_(info), map_pages_(std::move(map_pages)) {
  if (!map_pages_)
    map_pages_ = [](size_t bytes) -> void* {
      void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      return pages == MAP_FAILED ? nullptr : pages;
    };
  stride_ = info_.width * bytes_per_pixel(info_.format);
  if (stride_ > 0) band_rows_ = int32_t(std::clamp<int64_t>(band_bytes / stride_, 1, std::max(1, info_.height)));
  thread_ = std::thread([this] { run(); });
}

RowDecodeStream::~RowDecodeStream() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowDecodeStream::run() {
  // Rows decoded: after the last one no band is had only to learn that.
  int32_t decoded = 0;
  for (;;) {
    std::unique_ptr<Band> band;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_ || decoded >= info_.height) break;
      if (!spare_.empty()) {
        band = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!band) {
      band = std::make_unique<Band>();
      const size_t bytes = size_t(stride_) * size_t(band_rows_);
      band->pixels = static_cast<uint8_t*>(map_pages_(bytes));
      if (!band->pixels) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = std::make_shared<VNError_OutOfMemory>(int64_t(bytes), true);
        break;
      }
      band->bytes = bytes;
    }
    VNResult<int32_t> got = reader_->read_strip(band->pixels, stride_, band_rows_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!got.ok()) {
      error_ = got.get_error();
      break;
    }
    if (got.value() <= 0) break;
    band->rows = got.value();
    decoded += got.value();
    ready_.push_back(std::move(band));
    changed_.notify_all();
  }
  std::vector<std::unique_ptr<Band>> unused;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    // The reader's file and decoder go with the decode, not with the stream.
    reader_.reset();
    unused.swap(spare_);
  }
  changed_.notify_all();
  // Nothing is decoded into them again: their pages go back as soon as the
  // decode ends, on its own thread, while the last bands are still uploaded.
  unused.clear();
}

bool RowDecodeStream::next(TextureRows* rows) {
  std::unique_ptr<Band> retired;  // unmapped after the lock is let go
  std::unique_lock<std::mutex> lock(mutex_);
  // A few bands are decoded into again; the rest of those that waited give
  // their pages back at once, rather than when the stream ends.
  if (previous_ && !finished_ && spare_.size() < kSpareBands)
    spare_.push_back(std::move(previous_));
  else
    retired = std::move(previous_);
  previous_ = std::move(current_);
  changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (ready_.empty()) return false;
  current_ = std::move(ready_.front());
  ready_.pop_front();
  if (rows) {
    rows->y = handed_out_;
    rows->rows = current_->rows;
    rows->data = current_->pixels;
    rows->stride = stride_;
    rows->format = info_.format == PixelFormat::Grey8 ? kTextureFormatLuminance : kTextureFormatRGBA;
  }
  handed_out_ += current_->rows;
  return true;
}

VNErrorPtr RowDecodeStream::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return finished_; });
  return error_;
}

#pragma once
// A reader over a real one whose decode waits until the test opens its gate,
// to hold a loader thread; it says when it is destroyed, which is when the
// loader thread that held it has ended.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "media/image/ImageReader.h"
#include "support/TestTime.h"

// A one-way latch with a timeout, so that a broken test fails instead of hanging.
class TestGate {
 public:
  void open() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // True when the gate opened within seconds.
  bool wait(int seconds = 20) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, scaled(std::chrono::seconds(seconds)), [this] { return open_; });
  }
  bool is_open() {
    std::lock_guard<std::mutex> guard(mutex_);
    return open_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

class BlockingImageReader : public ImageReader {
 public:
  BlockingImageReader(std::shared_ptr<ImageReader> inner, std::shared_ptr<TestGate> release,
                      std::shared_ptr<TestGate> decoding, std::shared_ptr<TestGate> ended)
      : inner_(std::move(inner)), release_(std::move(release)), decoding_(std::move(decoding)),
        ended_(std::move(ended)) {}
  ~BlockingImageReader() override { ended_->open(); }

  VNResult<void> read_header() override { return inner_->read_header(); }
  VNResult<ImageSize> get_size() const override { return inner_->get_size(); }
  VNResult<std::shared_ptr<BitmapImage>> decode(const DecodeLimits& limits, double* scale) override {
    max_pixels = limits.max_pixels;
    decoding_->open();
    release_->wait();
    return inner_->decode(limits, scale);
  }

  uint32_t max_pixels = 1;  // the pixel limit of the decode, set before decoding opens

 private:
  std::shared_ptr<ImageReader> inner_;
  std::shared_ptr<TestGate> release_, decoding_, ended_;
};

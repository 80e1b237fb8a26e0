#pragma once
// Graphics whose draw data may be made on several render workers at once.

#include <memory>
#include <mutex>

#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeGraphics.h"

class WorkerGraphics : public FakeGraphics {
 public:
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::make_shared<FakeClipperDrawData>();
  }

 private:
  std::mutex mutex_;
};

#include "GatedPdfReader.h"

#include <chrono>
#include <climits>

#include <gtest/gtest.h>

#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"
#include "support/TestTime.h"

GatedPdfReader::GatedPdfReader(PdfReader& inner, int allowed) : inner_(inner), allowed_(allowed) {}

VNResult<void> GatedPdfReader::load_document(const Path& path) { return inner_.load_document(path); }

int32_t GatedPdfReader::get_page_count() { return inner_.get_page_count(); }

VNResult<void> GatedPdfReader::load_page(int32_t index) {
  bool fail;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    loads_.push_back(index);
    changed_.notify_all();
    const size_t mine = loads_.size();
    changed_.wait(lock, [&] { return mine <= size_t(allowed_); });
    fail = failing_.count(index) > 0;
  }
  if (fail) return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotOpenPdfPage>());
  return inner_.load_page(index);
}

PdfPageSize GatedPdfReader::get_page_size() { return inner_.get_page_size(); }

VNResult<std::shared_ptr<BitmapImage>> GatedPdfReader::render_page(int32_t page_width, int32_t page_height,
                                                                   int32_t region_x, int32_t region_y,
                                                                   int32_t region_width, int32_t region_height,
                                                                   bool keep_bgra_order) {
  return inner_.render_page(page_width, page_height, region_x, region_y, region_width, region_height,
                            keep_bgra_order);
}

void GatedPdfReader::allow(int total) {
  std::lock_guard<std::mutex> lock(mutex_);
  allowed_ = total;
  changed_.notify_all();
}

void GatedPdfReader::open() { allow(INT_MAX); }

void GatedPdfReader::wait_until_held() {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool held = changed_.wait_for(lock, scaled(std::chrono::seconds(60)),
                                      [&] { return loads_.size() > size_t(allowed_); });
  EXPECT_TRUE(held) << "no load was held";
}

void GatedPdfReader::wait_for_loads(size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool reached = changed_.wait_for(lock, scaled(std::chrono::seconds(120)), [&] { return loads_.size() >= count; });
  EXPECT_TRUE(reached) << loads_.size() << " loads, not " << count;
}

void GatedPdfReader::fail_pages(const std::set<int32_t>& pages) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_ = pages;
}

std::vector<int32_t> GatedPdfReader::loads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loads_;
}

/*
 * Replaces real rendering by one fixed JPEG and turns listener calls into text lines that tests
 * can compare. The render function counts a call, then either fails for a bundle named in failing
 * or hands out the same bytes. The log appends under its mutex and gives out copies, so a test can
 * read the lines while a run still adds to them.
 */
#include "ImageSyncTestKit.h"

#include <gtest/gtest.h>

#include "base/core/VNError_InternalError.h"
#include "library/storage/DataBundle.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

const std::vector<uint8_t>& FixedJpegRenderer::jpeg() {
  static const std::vector<uint8_t> bytes = [] {
    VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(4, 3, PixelFormat::RGBA8);
    EXPECT_TRUE(image.ok());
    // Set pixels: the same bytes in every process that makes them.
    image.value()->fill(0xFF336699u);
    return ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
  }();
  return bytes;
}

ImageRenderFunction FixedJpegRenderer::function() {
  // The function keeps a pointer to this renderer, which must therefore outlive the syncer that
  // holds the function.
  return [this](const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec&,
                const std::shared_ptr<OpenGLBackend>&) -> VNResult<std::vector<uint8_t>> {
    // Counted before the failure check, so refused renders count too.
    ++renders;
    if (failing.count(bundle->get_path().get_last_part()))
      return VNErrorPtr(std::make_shared<VNError_InternalError>("render refused"));
    return jpeg();
  };
}

void SyncCallLog::on_syncer_change_work_state(bool working) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(working ? "working 1" : "working 0");
}

void SyncCallLog::on_sync_progress(SyncAction action, Path item, int done, int total, int failed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back("progress " + to_string(action) + " " + item.to_string() + " " + std::to_string(done) + "/" +
                     std::to_string(total) + " " + std::to_string(failed));
  }
  // Called after the inner block has released the mutex, so the callback can use get_lines() or
  // clear() without a deadlock.
  if (on_progress) on_progress(item);
}

void SyncCallLog::on_sync_error(std::string, Path path, SyncAction action, std::shared_ptr<const VNError> error) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back("error " + to_string(action) + " " + path.to_string() + " " +
                   (error ? error->get_full_message() : std::string()));
}

std::vector<std::string> SyncCallLog::get_lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void SyncCallLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

std::vector<std::string> SyncCallLog::progress() const {
  std::vector<std::string> out;
  // get_lines() takes the mutex itself; holding it here as well would deadlock.
  for (const std::string& line : get_lines())
    if (line.rfind("progress", 0) == 0) out.push_back(line);
  return out;
}

#include "cloud/imagesync/ImageSyncStateSaver.h"

#include <sys/stat.h>

#include <chrono>

#include "cloud/sync/SyncStateDatabase.h"

ImageSyncStateSaver::ImageSyncStateSaver(std::shared_ptr<SyncStateDatabase> database, Clock clock)
    : database_(std::move(database)), clock_(std::move(clock)) {
  last_save_ = now();
}

int64_t ImageSyncStateSaver::now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ImageSyncStateSaver::note_item() {
  ++pending_;
  if (pending_ >= kBatchItems || now() - last_save_ >= kBatchSeconds) save();
}

VNErrorPtr ImageSyncStateSaver::flush() {
  if (pending_ > 0) save();
  return failed_;
}

void ImageSyncStateSaver::save() {
  if (database_) {
    failed_ = database_->save();
    struct stat info {};
    if (stat(database_->get_state_file_path().c_str(), &info) == 0) bytes_written_ += info.st_size;
  }
  ++saves_;
  pending_ = 0;
  last_save_ = now();
}

#include "cloud/sync/SyncStopSwitch.h"

#include "cloud/storage/RemoteStorage.h"

void SyncStopSwitch::request_stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_requested_.store(true);
  if (storage_) storage_->request_abort();
}

void SyncStopSwitch::begin_actions(const std::shared_ptr<RemoteStorage>& storage, bool abort_if_requested) {
  std::lock_guard<std::mutex> lock(mutex_);
  storage_ = storage;
  if (abort_if_requested && stop_requested_.load() && storage_) storage_->request_abort();
}

void SyncStopSwitch::end_actions() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (storage_) storage_->clear_abort();
  storage_.reset();
}

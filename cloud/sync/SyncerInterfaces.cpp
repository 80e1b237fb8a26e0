#include "cloud/sync/SyncerInterfaces.h"

#include <mutex>

namespace {
// Installed at start-up, read by the sync worker.
std::mutex g_syncers_mutex;
std::shared_ptr<TwoWaySyncerInterface> g_two_way_syncer;
std::shared_ptr<ImageSyncerInterface> g_image_syncer;
}  // namespace

TwoWaySyncerInterface::~TwoWaySyncerInterface() = default;
ImageSyncerInterface::~ImageSyncerInterface() = default;

void set_two_way_syncer(std::shared_ptr<TwoWaySyncerInterface> syncer) {
  std::lock_guard<std::mutex> lock(g_syncers_mutex);
  g_two_way_syncer = std::move(syncer);
}

std::shared_ptr<TwoWaySyncerInterface> get_two_way_syncer() {
  std::lock_guard<std::mutex> lock(g_syncers_mutex);
  return g_two_way_syncer;
}

void set_image_syncer(std::shared_ptr<ImageSyncerInterface> syncer) {
  std::lock_guard<std::mutex> lock(g_syncers_mutex);
  g_image_syncer = std::move(syncer);
}

std::shared_ptr<ImageSyncerInterface> get_image_syncer() {
  std::lock_guard<std::mutex> lock(g_syncers_mutex);
  return g_image_syncer;
}

#pragma once
// What the image syncer's tests share: a renderer that gives fixed JPEG
// bytes and counts its calls (or fails for chosen bundles), and a recorder of
// every listener call of a run as a line.
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cloud/imagesync/ImageRenderFunction.h"
#include "cloud/sync/SyncerCallbacks.h"

class FixedJpegRenderer {
 public:
  // The same small JPEG for every bundle.
  static const std::vector<uint8_t>& jpeg();
  // The render function; bundles whose folder name is in failing fail.
  ImageRenderFunction function();

  std::set<std::string> failing;
  std::atomic<int> renders{0};
};

class SyncCallLog : public SyncerCallbacks {
 public:
  void on_syncer_change_work_state(bool working) override;
  void on_sync_progress(SyncAction action, Path item, int done, int total, int failed) override;
  void on_sync_error(std::string title, Path path, SyncAction action, std::shared_ptr<const VNError> error) override;
  // Copies of the lines so far.
  std::vector<std::string> get_lines() const;
  // Forgets the lines so far.
  void clear();
  // The progress lines only.
  std::vector<std::string> progress() const;

  // Called after a progress line is recorded, on the run's thread.
  std::function<void(const Path&)> on_progress;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

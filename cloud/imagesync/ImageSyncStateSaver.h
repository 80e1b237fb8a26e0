#pragma once
// Saves an image run's sync state in batches: a whole state file written
// per uploaded image would make a run of n images write n files of up to n
// items. The state is saved after every kBatchItems recorded items or
// kBatchSeconds, whichever comes first, and once more when the run ends, so
// a killed run loses at most the last batch (those images are uploaded
// again to the same names). Used on the sync worker thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/VNError.h"

class SyncStateDatabase;

class ImageSyncStateSaver {
 public:
  // Gives the current time in Unix seconds.
  using Clock = std::function<int64_t()>;
  // Items recorded between two saves, at most.
  static constexpr int kBatchItems = 50;
  // Seconds between two saves while items are recorded, at most.
  static constexpr int64_t kBatchSeconds = 10;

  // A saver of database whose times come from clock (the system clock when empty).
  ImageSyncStateSaver(std::shared_ptr<SyncStateDatabase> database, Clock clock = {});

  // Notes one recorded item; saves when the batch is full or old enough.
  // A failed save is kept: the next one writes the same items and clears it.
  void note_item();
  // Saves now when items were noted since the last save: the error of the
  // last save when it failed (the recorded uploads are not stored then).
  VNErrorPtr flush();
  // How many times the state was saved.
  int get_save_count() const { return saves_; }
  // The bytes of the state file summed over the saves: what the saves wrote.
  int64_t get_bytes_written() const { return bytes_written_; }

 private:
  int64_t now() const;
  void save();

  std::shared_ptr<SyncStateDatabase> database_;
  Clock clock_;
  int pending_ = 0;
  int64_t last_save_ = 0;
  int saves_ = 0;
  int64_t bytes_written_ = 0;
  VNErrorPtr failed_;  // of the last save; empty once one went through
};

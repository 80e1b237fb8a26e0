#pragma once
// What a maintenance task that ended without error has to tell.
class SyncerTaskResult {
 public:
  virtual ~SyncerTaskResult();
};

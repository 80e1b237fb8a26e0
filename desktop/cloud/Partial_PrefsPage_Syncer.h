#pragma once
// The sync-option part of the cloud sync page: one sub-page per sync
// module, bound to the module's options of the selected task. GUI thread only.

class SyncerTask;

class Partial_PrefsPage_Syncer {
 public:
  virtual ~Partial_PrefsPage_Syncer() = default;
  // Sets the controls from the task's module options.
  virtual void set_sync_options(const SyncerTask& task) = 0;
  // Writes the controls into the task's module options; nothing else changes.
  virtual void get_sync_options(SyncerTask& task) = 0;
};

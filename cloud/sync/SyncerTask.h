#pragma once
// One configured sync task: which module runs against which storage, with
// which options. A value type; copies share server_options.
//
// The rest of this folder: the names of planned sync steps (SyncAction,
// SyncEntityChange, SyncActionDanger); the option records TwoWaySyncerOptions
// and ImageSyncerOptions; the user's task list with its "cloud-sync" JSON,
// secrets loading and descriptions, and SyncerTaskListSection, which writes
// that value back keeping what did not read; SyncStateDatabase of
// SyncStateItems, one state file each in the "cloud-server" directory, expired
// at start-up and following the library's renames, moves and deletions;
// CurrentDirectoryTreeModificationTimestamp; IncompleteServerFiles for
// unfinished uploads; SyncerBackgroundProcess with SyncerCallbacks and
// SyncerTaskResult; SyncerInterfaces.h, where the two syncers plug in;
// TwoWaySyncStatus and ImageSyncStatus, how a run that did not fail ended;
// and what both runs do alike: SyncRunSteps (the data directory made sure of,
// errors of a stopped transfer told apart) and SyncStopSwitch, the stop
// request with the storage whose transfer it cuts off.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/SyncModule.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/SyncerTaskOperation.h"

class OpenGLBackend;
class SyncerServerOptions;

class SyncerTask {
 public:
  // The task's JSON object: "sync-module", "server-backend", "enabled", and
  // "server-options" and "sync-options" where the task has them.
  nlohmann::json to_json() const;
  // Fills a new task from a task object. Unknown names read as 0; server
  // options are read through the installed backend factory (none without
  // one). Type errors and the backend's errors come back as the result's
  // error, never thrown.
  VNResult<void> from_json(const nlohmann::json& json);
  // The translated one-line description ("Two-way sync with …"); empty for a
  // task without a module. A task without server options describes its
  // storage as the empty text.
  std::string get_description() const;

  // Whether the task runs.
  bool enabled = true;
  // The module that runs.
  SyncModule sync_module = SyncModule::ImageUpload;
  // Used when sync_module is two-way.
  TwoWaySyncerOptions two_way_options;
  // Used when sync_module is image-upload.
  ImageSyncerOptions image_options;
  // The renderer of an image-upload run; filled just before the task is queued, never stored.
  std::shared_ptr<OpenGLBackend> rendering_backend;
  // The kind of storage.
  CloudServerType server_type = CloudServerType::None;
  // The storage's options, shared between copies; empty when the task has none.
  std::shared_ptr<SyncerServerOptions> server_options;
  // What a run does; never stored.
  SyncerTaskOperation operation = SyncerTaskOperation::Sync;
};

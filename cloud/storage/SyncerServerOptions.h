#pragma once
// The per-backend settings of one sync task. Shared between a task and the
// storages given it; copies are made with clone. Secrets never go into the
// JSON: the secret operations keep them in the desktop's credential store.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class SyncerServerOptions {
 public:
  virtual ~SyncerServerOptions();
  // Empty when the options can be used, else what is missing.
  virtual VNErrorPtr validate() const = 0;
  // An independent copy of the same subclass.
  virtual std::shared_ptr<SyncerServerOptions> clone() const = 0;
  // The subclass's keys as a JSON object.
  virtual nlohmann::json to_json() const = 0;
  // Fills the options from a JSON value; type errors come back as errors, never thrown.
  virtual VNResult<void> from_json(const nlohmann::json& json) = 0;
  // A translated one-line description for the task list.
  virtual std::string get_description() const = 0;
  // Stores the secrets; previous is the same task's options as last stored
  // (null for a new task). Succeeds and stores nothing here.
  virtual VNResult<void> store_secrets(const SyncerServerOptions* previous);
  // Loads the secrets; succeeds and does nothing here.
  virtual VNResult<void> load_secrets();
  // Removes the secrets; succeeds and does nothing here.
  virtual VNResult<void> remove_secrets();
};

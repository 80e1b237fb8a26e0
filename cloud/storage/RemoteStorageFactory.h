#pragma once
// The process-wide backend factory: one storage per CloudServerType. The user
// interface installs its implementation at start-up; until then there is none.
#include <memory>

#include "cloud/storage/CloudServerType.h"

class RemoteStorage;

class RemoteStorageFactory {
 public:
  virtual ~RemoteStorageFactory();
  // The storage of type, or empty when that type has no backend.
  virtual std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const = 0;
  // The installed factory (not owned), or null.
  static RemoteStorageFactory* get_instance();
  // Installs factory (not owned; null removes it).
  static void set_instance(RemoteStorageFactory* factory);
};

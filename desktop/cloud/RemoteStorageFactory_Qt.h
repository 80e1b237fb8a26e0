#pragma once
// The program's storage factory: which backend serves which server type.
// The web storages signed in through the browser are one process-wide object
// each; WebDAV and local-folder storages are made anew for every request.
#include <memory>

#include "cloud/storage/RemoteStorageFactory.h"

class RemoteStorageFactory_Qt : public RemoteStorageFactory {
 public:
  // The shared OneDrive, Google Drive or Dropbox backend, a new WebDAV or
  // file-system backend without server options, or empty for a type
  // without a backend.
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override;
  // The one factory of the process, which the start-up installs.
  static RemoteStorageFactory_Qt& get_static_instance();
};

#pragma once
// The kind of remote storage a sync task uses; stored by name
// (enum_names::cloud_server_type) and carried by queued signals.
#include <cstdint>

enum class CloudServerType : int32_t {
  None = 0,
  GoogleDrive = 1,
  Dropbox = 2,
  Nextcloud = 3,
  WebDAV = 4,
  OneDrive = 6,
  Filesystem = 7,
};

#include "desktop/cloud/RemoteStorageFactory_Qt.h"

#include "cloud/dropbox/RemoteStorage_Dropbox.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"

std::shared_ptr<RemoteStorage> RemoteStorageFactory_Qt::create_remote_storage(CloudServerType type) const {
  switch (type) {
    case CloudServerType::GoogleDrive:
      return RemoteStorage_GoogleDrive::get_instance_googledrive();
    case CloudServerType::Dropbox:
      return RemoteStorage_Dropbox::get_instance_dropbox();
    case CloudServerType::WebDAV:
      return std::make_shared<RemoteStorage_WebDAV>();
    case CloudServerType::OneDrive:
      return RemoteStorage_OneDrive::get_instance_onedrive();
    case CloudServerType::Filesystem:
      return std::make_shared<RemoteStorage_Filesystem>();
    case CloudServerType::None:
    case CloudServerType::Nextcloud:
      break;
  }
  return nullptr;
}

RemoteStorageFactory_Qt& RemoteStorageFactory_Qt::get_static_instance() {
  static RemoteStorageFactory_Qt factory;
  return factory;
}

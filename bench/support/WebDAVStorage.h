#pragma once
// The engine's WebDAV storage on the benchmarks' test server.
#include <memory>
#include <string>

#include "bench/support/WebDAVServer.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"

// The engine's storage on the server below data_directory, for module.
inline std::shared_ptr<RemoteStorage_WebDAV> webdav_storage_at(const std::string& data_directory, SyncModule module) {
  auto options = std::make_shared<SyncerServerOptions_WebDAV>();
  options->server_url = webdav_server().url;
  options->username = webdav_server().user;
  options->password = webdav_server().password;
  options->data_directory = data_directory;
  auto storage = std::make_shared<RemoteStorage_WebDAV>();
  storage->set_server_options(module, options);
  return storage;
}

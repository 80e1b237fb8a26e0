#pragma once
// The world of one sync test: a private HOME with a real cloud-server
// directory, a library root installed in the test image library, a folder
// serving as the storage's data directory, a file-system storage over it as
// the current storage, and a fresh state registry. All is put back after.
#include <memory>
#include <string>

#include "base/core/Path.h"
#include "cloud/support/CloudTexts.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

class RemoteStorage_Filesystem;

class SyncSandbox {
 public:
  SyncSandbox();
  ~SyncSandbox();
  SyncSandbox(const SyncSandbox&) = delete;
  SyncSandbox& operator=(const SyncSandbox&) = delete;

  // The cloud-server directory, and a file in it.
  Path cloud_directory() const;
  Path cloud_file(const std::string& name) const { return cloud_directory() / name; }
  // The library root (exists).
  Path library() const { return scratch_ / "library"; }
  // The storage's data directory (exists).
  Path server() const { return scratch_ / "server"; }
  // The current storage.
  const std::shared_ptr<RemoteStorage_Filesystem>& storage() const { return storage_; }
  // A new file-system storage over directory (made), which becomes the current one.
  std::shared_ptr<RemoteStorage_Filesystem> use_storage(const Path& directory);

 private:
  ScopedCloudTexts texts_;
  SettingsSandbox settings_;
  FsScratchDir scratch_;
  Path old_root_;
  std::shared_ptr<RemoteStorage_Filesystem> storage_;
};

// Sets the access and modification times of path to t (Unix seconds).
void set_file_time(const Path& path, int64_t t);

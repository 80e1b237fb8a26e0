#pragma once
// The world of one sync test: a private HOME with a real cloud-server
// directory, a library root installed in the test image library, a folder
// serving as the storage's data directory, a file-system storage over it as
// the current storage, and a fresh state registry. All is put back after.
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "cloud/support/CloudTexts.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

class RemoteStorage_Filesystem;
class SyncEntity;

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

// Writes text into file, making its missing folders.
void write_text_file(const Path& file, const std::string& text);
// The bytes of file as text; empty when it cannot be read.
std::string read_text_file(const Path& file);
// Every path below dir, relative and sorted; folders end in "/", files carry
// "=" and their size in bytes when sizes is set. Empty for a missing dir.
std::vector<std::string> walk_tree(const Path& dir, bool sizes);
// The regular files of dir as entity's file records, sorted by name, as a
// scan gives them: the annotation and the folder description flagged for transfer.
void list_files_into(SyncEntity& entity, const Path& dir);

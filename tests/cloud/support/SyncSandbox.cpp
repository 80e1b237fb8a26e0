#include "cloud/support/SyncSandbox.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/platform/AppDirectories.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "library/support/TestImageLibrary.h"

SyncSandbox::SyncSandbox() : old_root_(TestImageLibrary::install().get_root_directory()) {
  fs_mkdir(library());
  TestImageLibrary::install().set_root(library());
  SyncStateDatabase::clear_registry();
  SyncStateDatabase::set_clock(nullptr);
  use_storage(server());
}

SyncSandbox::~SyncSandbox() {
  set_current_remote_storage(nullptr);
  SyncStateDatabase::clear_registry();
  SyncStateDatabase::set_clock(nullptr);
  TestImageLibrary::install().set_root(old_root_);
}

Path SyncSandbox::cloud_directory() const {
  return Path(AppDirectories::get_instance()->get_cloud_server_directory());
}

std::shared_ptr<RemoteStorage_Filesystem> SyncSandbox::use_storage(const Path& directory) {
  if (!fs_exists(directory)) fs_mkdir(directory);
  auto storage = std::make_shared<RemoteStorage_Filesystem>();
  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  options->data_directory = directory.to_string();
  storage->set_server_options(SyncModule::TwoWay, options);
  set_current_remote_storage(storage);
  storage_ = storage;
  return storage;
}

void set_file_time(const Path& path, int64_t t) {
  struct timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.to_string().c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

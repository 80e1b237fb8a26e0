#include "cloud/support/SyncSandbox.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/platform/AppDirectories.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntity.h"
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

void write_text_file(const Path& file, const std::string& text) {
  std::filesystem::create_directories(file.get_parent().to_string());
  std::ofstream(file.to_string(), std::ios::binary) << text;
}

std::string read_text_file(const Path& file) {
  std::ifstream in(file.to_string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> walk_tree(const Path& dir, bool sizes) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  if (!fs::exists(dir.to_string())) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir.to_string())) {
    const std::string rel = fs::relative(e.path(), dir.to_string()).string();
    if (e.is_directory()) out.push_back(rel + "/");
    else out.push_back(sizes ? rel + "=" + std::to_string(fs::file_size(e.path())) : rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void list_files_into(SyncEntity& entity, const Path& dir) {
  entity.mFiles.clear();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.to_string()))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  auto ends_with = [](const std::string& n, const char* end) {
    const std::string e(end);
    return n.size() > e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
  };
  for (const std::string& n : names) {
    const bool vnm = ends_with(n, ".vnm");
    const bool ifd = ends_with(n, ".ifd");
    entity.mFiles.push_back(SyncEntityFile{n,
                                           vnm   ? SyncEntity::kAnnotationMime
                                           : ifd ? SyncEntity::kFolderDescriptionMime
                                                 : "application/octet-stream",
                                           vnm || ifd,
                                           {}});
  }
}

#include "base/files/StagedDirectory.h"

#include <dirent.h>

#include <vector>

#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"

StagedDirectory::~StagedDirectory() { discard(); }

VNResult<Path> StagedDirectory::create(const Path& target) {
  discard();
  target_ = target;
  const std::string hidden = claim_temporary_sibling(target);
  VNResult<std::string> made = create_directory(Path(hidden), false);
  if (!made.ok()) {
    release_temporary_sibling(hidden);
    return made.get_error();
  }
  staging_ = Path(hidden);
  published_ = false;
  return staging_;
}

VNResult<void> StagedDirectory::publish() {
  VNResult<void> renamed = rename_no_replace(staging_, target_);
  if (!renamed.ok()) return renamed;
  release_temporary_sibling(staging_.to_string());
  published_ = true;
  return {};
}

void StagedDirectory::discard() {
  if (staging_.empty() || published_) return;
  (void)delete_directory_recursive(staging_, true);
  release_temporary_sibling(staging_.to_string());
  staging_ = Path();
}

namespace {

void remove_below(const SysCalls& sys, const std::string& directory) {
  DIR* dir = sys.opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> dead, walk;
  while (const struct dirent* d = sys.readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    if (is_dead_temporary_path(Path(path))) {
      dead.push_back(path);
      continue;
    }
    if (name[0] == '.') continue;
    bool is_dir = d->d_type == DT_DIR;
    if (d->d_type == DT_UNKNOWN) {
      struct stat st;
      is_dir = sys.lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (is_dir) walk.push_back(path);
  }
  sys.closedir(dir);
  for (const std::string& path : dead) {
    struct stat st;
    if (sys.lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      (void)delete_directory_recursive(Path(path), true);
    } else {
      sys.unlink(path.c_str());
    }
  }
  for (const std::string& path : walk) remove_below(sys, path);
}

}  // namespace

void StagedDirectory::remove_dead_remnants(const Path& root) {
  if (root.empty()) return;
  remove_below(SysCalls::get(), root.to_string());
}

VNResult<void> StagedDirectory::remove_tree(const Path& path) {
  const std::string hidden = claim_temporary_sibling(path);
  Path moved(path);
  VNResult<void> renamed = rename_directory(moved, Path(hidden).get_last_part());
  if (!renamed.ok()) {
    release_temporary_sibling(hidden);
    return renamed;
  }
  VNResult<void> removed = delete_directory_recursive(moved, true);
  if (!removed.ok()) {
    // What could not be removed stays visible, as a failed removal always left it.
    Path back(moved);
    (void)rename_directory(back, path.get_last_part());
  }
  release_temporary_sibling(hidden);
  return removed;
}

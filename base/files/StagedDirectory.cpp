#include "base/files/StagedDirectory.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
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

// One removal of dead trees at a time in this process, so that two sweeps of
// one directory never race through the same tree.
std::mutex& remnant_removal_mutex() {
  static std::mutex m;
  return m;
}

// The error for path, with errno (read first) as its cause.
VNErrorPtr cannot_delete_remnant(const std::string& path) {
  const int number = errno;
  auto error = std::make_shared<VNError_Files_CannotDeleteFile>(path);
  error->set_cause(std::make_shared<VNError_Files_Errno>(number));
  return error;
}

// Removes the dead temporary at path: a directory with all it holds, anything
// else as it is. Null when it is gone, also when it went meanwhile.
VNErrorPtr remove_remnant(const SysCalls& sys, const std::string& path) {
  struct stat st;
  if (sys.lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? nullptr : cannot_delete_remnant(path);
  VNErrorPtr error;
  if (S_ISDIR(st.st_mode)) {
    // A second pass reads the tree afresh: another process's sweep may have
    // taken part of it meanwhile.
    for (int pass = 0; pass < 2; ++pass) {
      error = delete_directory_recursive(Path(path), true).get_error();
      if (!error || (sys.lstat(path.c_str(), &st) != 0 && errno == ENOENT)) return nullptr;
    }
  } else if (sys.unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = cannot_delete_remnant(path);
  }
  if (error && sys.lstat(path.c_str(), &st) != 0 && errno == ENOENT) return nullptr;
  return error;
}

// One listing of directory: its dead temporaries removed (failures into
// failures) and, when walk is given, its visible subdirectories added to it.
void sweep_directory(const SysCalls& sys, const std::string& directory,
                     std::vector<StagedDirectory::Remnant>& failures, std::vector<std::string>* walk) {
  const int saved = errno;
  std::vector<std::string> dead;
  if (DIR* dir = sys.opendir(directory.c_str())) {
    while (const struct dirent* d = sys.readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = directory + "/" + name;
      if (is_dead_temporary_path(Path(path))) {
        dead.push_back(path);
        continue;
      }
      if (!walk || name[0] == '.') continue;
      bool is_dir = d->d_type == DT_DIR;
      if (d->d_type == DT_UNKNOWN) {
        struct stat st;
        is_dir = sys.lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) walk->push_back(path);
    }
    sys.closedir(dir);
  }
  if (!dead.empty()) {
    std::lock_guard<std::mutex> lock(remnant_removal_mutex());
    for (const std::string& path : dead)
      if (VNErrorPtr error = remove_remnant(sys, path)) failures.push_back({Path(path), error});
  }
  errno = saved;
}

}  // namespace

std::vector<StagedDirectory::Remnant> StagedDirectory::remove_dead_in(const Path& directory) {
  std::vector<Remnant> failures;
  if (!directory.empty()) sweep_directory(SysCalls::get(), directory.to_string(), failures, nullptr);
  return failures;
}

std::vector<StagedDirectory::Remnant> StagedDirectory::remove_dead_remnants(const Path& root) {
  std::vector<Remnant> failures;
  if (root.empty()) return failures;
  const SysCalls& sys = SysCalls::get();
  std::vector<std::string> pending{root.to_string()};
  while (!pending.empty()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    sweep_directory(sys, directory, failures, &pending);
  }
  return failures;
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

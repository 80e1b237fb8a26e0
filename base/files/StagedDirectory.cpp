#include "base/files/StagedDirectory.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"

namespace {

// The error for path, with errno (read first) as its cause.
VNErrorPtr cannot_delete_remnant(const std::string& path) {
  const int number = errno;
  auto error = std::make_shared<VNError_Files_CannotDeleteFile>(path);
  error->set_cause(std::make_shared<VNError_Files_Errno>(number));
  return error;
}

// A fresh mark name for a tree in directory, held in flight (so that no
// sweep of this process takes it) until release_mark.
std::string claim_mark(const Path& directory) {
  return Path(claim_temporary_sibling(directory / (StagedDirectory::kMarkStem + 1))).get_last_part();
}

void release_mark(const Path& directory, const std::string& mark) {
  release_temporary_sibling((directory / mark).to_string());
}

// Makes the empty mark file named mark in directory (the hidden tree itself,
// or the visible tree about to be renamed to a hidden name).
VNErrorPtr write_mark(const SysCalls& sys, const Path& directory, const std::string& mark) {
  const Path path = directory / mark;
  const int fd = sys.open(path.to_string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int number = errno;
    auto error = std::make_shared<VNError_Files_CannotWriteFile>(path.to_string());
    error->set_cause(std::make_shared<VNError_Files_Errno>(number));
    return error;
  }
  sys.close(fd);
  return nullptr;
}

// Removes the mark from directory. One that a kill leaves in a published
// tree is a dead save temporary, which listings hide and the next sweep of
// that folder removes.
void remove_mark(const SysCalls& sys, const Path& directory, const std::string& mark) {
  const int saved = errno;
  sys.unlink((directory / mark).to_string().c_str());
  errno = saved;
}

// The names directly in directory, "." and ".." left out.
std::vector<std::string> names_in(const SysCalls& sys, const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = sys.opendir(directory.c_str())) {
    while (const struct dirent* d = sys.readdir(dir)) {
      const std::string name = d->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    sys.closedir(dir);
  }
  return names;
}

// Removes the hidden tree at path with all it holds, its marks last, so that
// a process killed part way leaves a tree the next sweep still knows.
VNResult<void> delete_marked_tree(const SysCalls& sys, const Path& path) {
  std::vector<std::string> marks;
  for (const std::string& name : names_in(sys, path.to_string())) {
    const Path entry = path / name;
    if (StagedDirectory::is_mark_name(name)) {
      marks.push_back(name);
      continue;
    }
    struct stat st;
    if (sys.lstat(entry.to_string().c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      VNResult<void> removed = delete_directory_recursive(entry, true);
      if (!removed.ok()) return removed;
    } else if (sys.unlink(entry.to_string().c_str()) != 0 && errno != ENOENT) {
      return cannot_delete_remnant(entry.to_string());
    }
  }
  for (const std::string& mark : marks) remove_mark(sys, path, mark);
  return delete_directory_recursive(path, true);
}

}  // namespace

StagedDirectory::~StagedDirectory() { discard(); }

bool StagedDirectory::is_mark_name(const std::string& name) {
  return name.rfind(std::string(kMarkStem) + ".tmp-", 0) == 0 && is_save_temporary_name(name);
}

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
  // Before anything else goes in: an unmarked tree is never swept as debris.
  mark_ = claim_mark(staging_);
  if (VNErrorPtr failed = write_mark(SysCalls::get(), staging_, mark_)) {
    discard();
    return failed;
  }
  return staging_;
}

VNResult<void> StagedDirectory::publish() {
  VNResult<void> renamed = rename_no_replace(staging_, target_);
  if (!renamed.ok()) return renamed;
  remove_mark(SysCalls::get(), target_, mark_);
  release_mark(target_, mark_);
  mark_.clear();
  release_temporary_sibling(staging_.to_string());
  published_ = true;
  return {};
}

void StagedDirectory::discard() {
  if (staging_.empty() || published_) return;
  // Whatever stays is still marked and goes with the next sweep.
  (void)delete_marked_tree(SysCalls::get(), staging_);
  if (!mark_.empty()) release_mark(staging_, mark_);
  mark_.clear();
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
      error = delete_marked_tree(sys, Path(path)).get_error();
      if (!error || (sys.lstat(path.c_str(), &st) != 0 && errno == ENOENT)) return nullptr;
    }
  } else if (sys.unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = cannot_delete_remnant(path);
  }
  if (error && sys.lstat(path.c_str(), &st) != 0 && errno == ENOENT) return nullptr;
  return error;
}

// The name of the file a save temporary stood in for: what lies between its
// leading "." and its last ".tmp-".
std::string temporary_target(const std::string& name) {
  const size_t mark = name.rfind(".tmp-");
  return mark == std::string::npos || mark < 1 ? std::string() : name.substr(1, mark - 1);
}

bool asks(const std::function<bool(const std::string&)>& test, const std::string& name) {
  return test && test(name);
}

// Whether the dead temporary name in directory is one of this program's: a
// directory when it is empty or holds the mark this program's trees get
// while hidden; a mark; any other entry (a file, a link) when the directory
// is the program's own or rule counts its target as written there.
bool is_sweepable_remnant(const SysCalls& sys, const std::string& directory, const std::string& name, bool owned,
                          const StagedDirectory::SweepRule& rule) {
  const std::string path = directory + "/" + name;
  struct stat st;
  if (sys.lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::vector<std::string> names = names_in(sys, path);
    return names.empty() || std::any_of(names.begin(), names.end(), StagedDirectory::is_mark_name);
  }
  return owned || StagedDirectory::is_mark_name(name) || asks(rule.writes_there, temporary_target(name));
}

bool is_directory_entry(const SysCalls& sys, const std::string& path, unsigned char type) {
  if (type != DT_UNKNOWN) return type == DT_DIR;
  struct stat st;
  return sys.lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One listing of directory: its dead temporaries that are the program's
// (rule) removed, failures into failures, and, when walk is given, its
// visible subdirectories added to it.
void sweep_directory(const SysCalls& sys, const std::string& directory, const StagedDirectory::SweepRule& rule,
                     std::vector<StagedDirectory::Remnant>& failures, std::vector<std::string>* walk) {
  const int saved = errno;
  std::vector<std::string> temporaries;
  bool owned = false;
  if (DIR* dir = sys.opendir(directory.c_str())) {
    while (const struct dirent* d = sys.readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = directory + "/" + name;
      if (is_dead_temporary_path(Path(path))) {
        temporaries.push_back(name);
        continue;
      }
      const bool is_dir = is_directory_entry(sys, path, d->d_type);
      if (!is_dir && asks(rule.owns_directory, name)) owned = true;
      if (walk && is_dir && name[0] != '.') walk->push_back(path);
    }
    sys.closedir(dir);
  }
  std::vector<std::string> dead;
  // A tree of this name that is not ours (carried in from elsewhere) is left
  // alone, and so is another program's file in a folder that is not ours.
  for (const std::string& name : temporaries)
    if (is_sweepable_remnant(sys, directory, name, owned, rule)) dead.push_back(directory + "/" + name);
  if (!dead.empty()) {
    std::lock_guard<std::mutex> lock(remnant_removal_mutex());
    for (const std::string& path : dead)
      if (VNErrorPtr error = remove_remnant(sys, path)) failures.push_back({Path(path), error});
  }
  errno = saved;
}

}  // namespace

std::vector<StagedDirectory::Remnant> StagedDirectory::remove_dead_in(const Path& directory, const SweepRule& rule) {
  std::vector<Remnant> failures;
  if (!directory.empty()) sweep_directory(SysCalls::get(), directory.to_string(), rule, failures, nullptr);
  return failures;
}

std::vector<StagedDirectory::Remnant> StagedDirectory::remove_dead_remnants(const Path& root, const SweepRule& rule) {
  std::vector<std::string> pending;
  if (!root.empty()) pending.push_back(root.to_string());
  return remove_dead_remnants_while(pending, [] { return true; }, rule);
}

std::vector<StagedDirectory::Remnant> StagedDirectory::remove_dead_remnants_while(std::vector<std::string>& pending,
                                                                                  const std::function<bool()>& go_on,
                                                                                  const SweepRule& rule) {
  std::vector<Remnant> failures;
  const SysCalls& sys = SysCalls::get();
  while (!pending.empty() && go_on()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    sweep_directory(sys, directory, rule, failures, &pending);
  }
  return failures;
}

VNResult<void> StagedDirectory::remove_tree(const Path& path) {
  const SysCalls& sys = SysCalls::get();
  const std::string hidden = claim_temporary_sibling(path);
  // Marked before it hides, so that a removal cut short is swept at the next
  // start. A mark that cannot be written leaves such a tree hidden instead.
  const std::string mark = claim_mark(path);
  const bool marked = !write_mark(sys, path, mark);
  Path moved(path);
  VNResult<void> renamed = rename_directory(moved, Path(hidden).get_last_part());
  if (!renamed.ok()) {
    if (marked) remove_mark(sys, path, mark);
    release_mark(path, mark);
    release_temporary_sibling(hidden);
    return renamed;
  }
  VNResult<void> removed = delete_marked_tree(sys, moved);
  if (!removed.ok()) {
    // What could not be removed stays visible, as a failed removal always left it.
    Path back(moved);
    // The error is the removal's; a tree that stays hidden keeps its mark for the sweep.
    if (rename_directory(back, path.get_last_part()).ok()) remove_mark(sys, back, mark);
  }
  release_mark(path, mark);
  release_temporary_sibling(hidden);
  return removed;
}

// Bytes -> entries of odd names in a fresh directory, then its listings and
// the sweep of remnants. The bytes are names split at "/" (which no name
// can hold); a name's first byte says what it becomes: 'f' a file, 'd' a
// directory holding a file, 'm' such a directory with a remnant's mark, 'e'
// an empty directory. The listings must give each entry of its kind once,
// spelt as made, and never one of a temporary's form; the sweep must leave
// every entry that is not a dead temporary of this program's own making.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StagedDirectory.h"
#include "fuzz/support/FuzzScratch.h"

namespace {

// This input's scratch directory, removed before a failed check ends the run.
std::string scratch;

void check(bool ok) {
  if (ok) return;
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  std::abort();
}

struct Made {
  std::string name;
  char kind;
  bool dead;  // a temporary whose writer no longer runs, before the sweep
};

bool touch(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The names of a listing of full paths below dir (or of names, with prefix empty).
std::set<std::string> last_parts(const VNResult<std::vector<std::string>>& listed, const std::string& prefix) {
  std::set<std::string> names;
  check(listed.ok());
  for (const std::string& path : listed.value()) {
    check(path.rfind(prefix, 0) == 0);
    const std::string name = path.substr(prefix.size());
    check(!name.empty() && name.find('/') == std::string::npos && names.insert(name).second);
    check(!is_save_temporary_name(name));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string pattern = fuzz_scratch_template("fuzz-listing");
  if (!mkdtemp(&pattern[0])) return 0;
  const std::string dir = pattern;
  scratch = dir;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<Made> made;
  size_t start = 0;
  while (start <= input.size() && made.size() < 32) {
    const size_t slash = std::min(input.find('/', start), input.size());
    const std::string part = input.substr(start, slash - start);
    start = slash + 1;
    if (part.size() < 2 || part.find('\0') != std::string::npos || part.size() > 200) continue;
    const char kind = part[0];
    const std::string name = part.substr(1);
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    bool ok = false;
    if (kind == 'f') {
      ok = touch(path);
    } else if (kind == 'd' || kind == 'm' || kind == 'e') {
      ok = mkdir(path.c_str(), 0700) == 0;
      if (ok && kind != 'e') ok = touch(path + "/" + (kind == 'm' ? std::string(StagedDirectory::kMarkStem) + ".tmp-1-0" : "inside"));
    }
    if (ok) made.push_back({name, kind, is_dead_temporary_path(Path(path))});
  }

  std::set<std::string> want_files, want_dirs;
  for (const Made& m : made) {
    if (is_save_temporary_name(m.name)) continue;
    (m.kind == 'f' ? want_files : want_dirs).insert(m.name);
  }
  check(last_parts(list_files(Path(dir)), dir + "/") == want_files);
  check(last_parts(list_subdirectories(Path(dir)), dir + "/") == want_dirs);
  std::set<std::string> both = want_files;
  both.insert(want_dirs.begin(), want_dirs.end());
  check(last_parts(list_directory(Path(dir)), "") == both);

  // The directory counts as the program's own, so every dead temporary may go.
  const StagedDirectory::SweepRule own_directory{[](const std::string&) { return true; },
                                                 [](const std::string&) { return true; }};
  (void)StagedDirectory::remove_dead_in(Path(dir), own_directory);  // a failure leaves the entry, which is checked below
  for (const Made& m : made) {
    struct stat st;
    const bool there = lstat((dir + "/" + m.name).c_str(), &st) == 0;
    // Only a dead temporary goes: a file, an empty tree, or a tree with the mark.
    const bool may_go = m.dead && (m.kind == 'f' || m.kind == 'e' || m.kind == 'm');
    check(there || may_go);
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return 0;
}

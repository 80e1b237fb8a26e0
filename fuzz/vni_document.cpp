// Archive bytes -> VNIDocument::open -> extract_files into a directory of its
// own. Whatever the archive holds, nothing may be written outside that
// directory, and only regular files directly inside it.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "fuzz/support/DroppingUploader.h"
#include "fuzz/support/FuzzScratch.h"
#include "library/storage/VNIDocument.h"

namespace {

// A directory that cannot be opened gives an empty list, just as an empty one does.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

// This input's scratch directory, removed after each input, failed or not.
Path scratch;

// abort() runs no destructors, so the scratch directory is deleted here first; scratch must
// therefore be set before the first call.
void check(bool ok) {
  if (ok) return;
  delete_directory_recursive(scratch, true).get_error();
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  std::string pattern = fuzz_scratch_template("vni-fuzz");
  // mkdtemp writes the final name into pattern itself, which is why root is built from pattern
  // afterwards.
  if (!mkdtemp(&pattern[0])) std::abort();
  const Path root(pattern);
  scratch = root;

  const Path archive = root / "input.vni";
  const Path out = root / "out";
  check(LocalFile::overwrite(archive, data, size).ok());
  check(create_directory(out, false).ok());

  {
    // The inner scope destroys doc before the directories are listed and deleted.
    VNIDocument doc;
    VNIDocument::Limits limits;
    limits.max_total_bytes = 64 * 1024 * 1024;
    doc.set_limits(limits);
    if (VNErrorPtr error = doc.open(archive.to_string())) {
      // A refused archive is a normal outcome; the message is built only to run that code on this
      // input's error.
      error->get_full_message();
    } else {
      VNResult<std::string> extracted = doc.extract_files(out.to_string());
      if (extracted.get_error()) extracted.get_error()->get_full_message();
    }
  }

  // An entry that climbed one level, such as "../x", would land in root and fail here as a third
  // name.
  for (const std::string& name : names_in(root.to_string())) {
    check(name == "input.vni" || name == "out");
  }
  for (const std::string& name : names_in(out.to_string())) {
    struct stat st;
    // lstat does not follow links, so a symbolic link fails S_ISREG even when it points to a
    // regular file, as does a subdirectory.
    check(lstat((out / name).to_string().c_str(), &st) == 0 && S_ISREG(st.st_mode));
  }
  delete_directory_recursive(root, true).get_error();
  return 0;
}

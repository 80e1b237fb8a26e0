// Archive bytes -> VNIDocument::open -> extract_files into a directory of its
// own. Whatever the archive holds, nothing may be written outside that
// directory, and only regular files directly inside it.
#include <dirent.h>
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
#include "base/files/FilenameUtils.h"
#include "fuzz/support/DroppingUploader.h"
#include "library/storage/VNIDocument.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  static const Path root = create_temporary_directory("vni-fuzz");
  set_crash_log_uploader(&uploader);
  if (root.empty()) std::abort();

  const Path archive = root / "input.vni";
  const Path out = root / "out";
  if (!LocalFile::overwrite(archive, data, size).ok()) std::abort();
  delete_directory_recursive(out, true).get_error();
  if (!create_directory(out, false).ok()) std::abort();

  {
    VNIDocument doc;
    VNIDocument::Limits limits;
    limits.max_total_bytes = 64 * 1024 * 1024;
    doc.set_limits(limits);
    if (VNErrorPtr error = doc.open(archive.to_string())) {
      error->get_full_message();
    } else {
      VNResult<std::string> extracted = doc.extract_files(out.to_string());
      if (extracted.get_error()) extracted.get_error()->get_full_message();
    }
  }

  for (const std::string& name : names_in(root.to_string())) {
    if (name != "input.vni" && name != "out") std::abort();
  }
  for (const std::string& name : names_in(out.to_string())) {
    struct stat st;
    if (lstat((out / name).to_string().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
  }
  return 0;
}

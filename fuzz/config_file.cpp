// Bytes of a configuration file -> ConfigFile::read_from_file, then, for a
// file that is accepted, a write and a second read, which must give the same
// document. The file lives in a private temporary directory, in memory when
// /dev/shm exists, since every write is synchronised to disk.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/files/FileIO.h"
#include "fuzz/support/FuzzScratch.h"
#include "library/prefs/ConfigFile.h"

namespace {

const Path& file_path() {
  static const Path path = [] {
    std::string dir = fuzz_scratch_template("vn-fuzz-config", true);
    if (!mkdtemp(&dir[0])) abort();
    static std::string made;
    made = dir;
    atexit([] {
      unlink((made + "/preferences.cfg").c_str());
      rmdir(made.c_str());
    });
    return Path(dir) / "preferences.cfg";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Path& path = file_path();
  if (!LocalFile::overwrite(path, data, size).ok()) abort();
  ConfigFile file;
  if (!file.read_from_file(path).ok()) return 0;
  if (!file.write_to_file(path).ok()) abort();
  ConfigFile again;
  if (!again.read_from_file(path).ok() || again.get_document() != file.get_document()) abort();
  return 0;
}

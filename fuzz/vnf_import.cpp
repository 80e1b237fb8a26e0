// Bytes -> a folder archive imported into a scratch library folder, with a
// small entry size limit. Whatever the bytes, nothing is written outside
// the new folder: a failed import leaves the target empty, a successful one
// leaves exactly one directory there, holding no name of this program's own
// (a temporary, the deletion mark), and nothing lands beside the target.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "fuzz/support/DroppingUploader.h"
#include "fuzz/support/FuzzScratch.h"
#include "library/operations/ImportVNF.h"

namespace {

// This input's scratch directory, removed after each input, failed or not.
std::filesystem::path scratch;

void check(bool ok) {
  if (ok) return;
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  std::abort();
}

size_t count_entries(const std::filesystem::path& directory) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(directory); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  std::string pattern = fuzz_scratch_template("vnf-import-fuzz");
  const char* made = mkdtemp(&pattern[0]);
  if (!made) return 0;
  const std::filesystem::path root(made);
  scratch = root;
  std::filesystem::create_directory(root / "target");
  check(LocalFile::overwrite(Path((root / "in.vnf").string()), data, size, FileSync::later).ok());

  ImportVNF importer;
  importer.set_paths((root / "in.vnf").string(), (root / "target").string());
  importer.limits.max_entry_bytes = 1 << 16;
  const bool ok = !importer.step2_import_vnf().get_error();

  check(count_entries(root) == 2);  // in.vnf and target, nothing beside them
  const size_t made_here = count_entries(root / "target");
  check(ok ? made_here == 1 : made_here == 0);
  if (ok) {
    const auto folder = *std::filesystem::directory_iterator(root / "target");
    check(folder.is_directory() && !folder.is_symlink());
    // Nor does any name only this program writes come in with it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path())) {
      check(!e.is_symlink() && (e.is_directory() || e.is_regular_file()));
      check(is_safe_foreign_path_part(e.path().filename().string()));
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}

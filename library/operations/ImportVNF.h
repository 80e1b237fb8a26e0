#pragma once
// Imports a folder archive (".vnf") as a new project folder inside a library
// folder. The archive's root description becomes "project.ifd" of a new
// directory named after its folder name, free in the target (numbered when
// taken); every other file lands at the same place below that directory.
// Names that could leave the new directory are refused before anything is
// written, and so are archives that declare more entries, bytes or
// compression than the limits allow (bombs); a failed import removes the
// directory it made. Announced once, as a created folder, when complete.

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "base/files/ArchiveLimits.h"
#include "base/files/FileIO.h"

struct zip;

class ImportVNF {
 public:
  // The ".vnf" file to import and the library folder that receives the new folder.
  void set_paths(const std::string& archive, const std::string& target);
  // Runs the whole import; any failure is a VNError_VNF_CannotReadZip.
  VNResult<void> step2_import_vnf();

  // The limits of a folder archive: a whole folder tree, so more entries
  // and bytes than a single-image document.
  static ArchiveLimits default_limits();

  std::string archive_path;
  std::string target_path;
  // The new folder, once step2_import_vnf has succeeded.
  Path created_folder;
  // What the archive may declare; lowered by tests.
  ArchiveLimits limits = default_limits();
};

// The uncompressed bytes of entry index; VNError_ZIP_ReadError when it
// cannot be opened or read, holds more than limit bytes, or differs from its
// declared size.
VNResult<std::vector<uint8_t>> read_zip_entry(zip* archive, uint64_t index, int64_t limit = kMaxFileBytes);

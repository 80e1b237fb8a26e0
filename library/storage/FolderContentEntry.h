#pragma once
// One entry of a directory listing of the library: what the subdirectory is,
// and the opened entity or the error of examining or opening it.

#include <cstdint>
#include <memory>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class DataBundle;
class DataEntity;
class ProjectFolder;

// What a directory of the library holds.
enum class DirectoryKind : int32_t {
  Failed = 0,  // examining the directory failed (listing entries only)
  None = 1,    // neither a project folder nor a data bundle
  Folder = 2,  // a project folder: it holds a description file
  Bundle = 3,  // a data bundle: it holds an annotation file
};

struct FolderContentEntry {
  Path path;                             // the subdirectory, also when it failed
  DirectoryKind kind = DirectoryKind::None;
  VNErrorPtr error;                      // why the entry could not be examined or opened
  std::shared_ptr<DataEntity> entity;    // the opened entity (folder or bundle)
  std::shared_ptr<ProjectFolder> folder; // set for an opened folder
  std::shared_ptr<DataBundle> bundle;    // set for an opened bundle
};

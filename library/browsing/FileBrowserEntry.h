#pragma once
// One row of the library browser: a subfolder, an image bundle or the ".."
// link to the parent folder. Copied by value between listing and rows. An
// image bundle that cannot be opened (its annotation unreadable) is a row
// too, without entity, named after its directory and holding the error, so
// that it is shown as unreadable rather than vanishing.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/VNError.h"

class DataBundle;
class DataEntity;
class ProjectFolder;

struct FileBrowserEntry {
  int32_t kind = 0;                      // 2 folder, 3 image bundle (a DirectoryKind)
  VNErrorPtr error;                      // from the listing: why an unreadable image cannot be opened
  std::shared_ptr<DataEntity> entity;    // the listed entity; empty for the parent link
  std::shared_ptr<ProjectFolder> folder; // a folder's own, or the parent link's (may be empty)
  std::shared_ptr<DataBundle> bundle;    // an image's bundle
  int32_t parent_link = 0;               // 1 for the ".." row, else 0
  std::string name;                      // the title; ".." for the parent link; an unreadable image's directory name
  int64_t unreadable_deletion_time = 0;  // an unreadable image's BundleDeletionMark, read with the listing

  // The bundle when there is one, else the folder (may be empty).
  std::shared_ptr<DataEntity> get_entity() const;
  // Whether this is an image bundle that could not be opened (error says why).
  bool is_unreadable() const;
  // Whether the entry is marked as deleted (an unreadable image by its own mark).
  bool is_deleted() const;
};

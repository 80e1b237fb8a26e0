#pragma once
// A file manager's copy of a library bundle carries its source's id, and two
// live entries of one id would be one photo to every device. Before the plan
// the copy the sync state does not record (of two unrecorded ones, the later
// in path order) gets an id of its own.
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class SyncEntityTree;
class SyncStateDatabase;

class LibraryCopyIds {
 public:
  // Gives each such bundle of local (the library at root) a new id, written
  // into its annotation and taken into its entity. One entry per bundle: its
  // library path and a VNError_Cloud_CopyGivenNewId, or why the write failed.
  static std::vector<std::pair<Path, VNErrorPtr>> renew(SyncEntityTree& local, const Path& root,
                                                        const SyncStateDatabase& state);
};

#pragma once
// A file manager's copy of a library bundle carries its source's id, and two
// live entries of one id would be one photo to every device. Before the plan
// the copy the sync state does not record (of two unrecorded ones, the later
// in path order) gets an id of its own. A record whose server place no
// longer holds the id, while the server holds it elsewhere, pairs nothing
// (a bundle deleted here while another device moved it, which the run
// pulled at its new place, then restored): it counts as none. So does one
// whose server place a later record names (the photo pulled again beside
// it, here deleted, then restored), and, while the server shows the id
// nowhere, one synced before another of the id. A server entry that
// cannot be read, at the record's place or above it, may still be the
// photo, unless it is a torn bundle whose listing shows no folder on the
// way there (a folder renamed away from its loose picture), or a later
// record of the id finds it readable at its own server place. Below a folder
// the user moved since, an entry counts as recorded by the record at that
// folder's old place, where it waits for the run, unless that place still
// holds a folder of its id: copied, not moved.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class SyncEntity;
class SyncEntityTree;
class SyncStateDatabase;

class LibraryCopyIds {
 public:
  using Copies = std::vector<std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>>;

  // Gives each such bundle of local (the library at root) a new id, written
  // into its annotation and taken into its entity; so each folder of another
  // one's id there that is not recorded, or whose record knows another id,
  // into its description. One entry per copy: its library path and a
  // VNError_Cloud_CopyGivenNewId, or why the write failed.
  static std::vector<std::pair<Path, VNErrorPtr>> renew(SyncEntityTree& local, const SyncEntityTree& remote,
                                                        const Path& root, const SyncStateDatabase& state);
  // The bundles of local that renew gives a new id, each with the one that keeps the id.
  static Copies find_library_copies(const SyncEntityTree& local, const SyncEntityTree& remote,
                                    const SyncStateDatabase& state);
  // Whether the library at root holds such a bundle or folder now, read from a scan
  // of its own. A file manager's copy raises no library change time, so a
  // run that finds nothing else changed asks this before it ends early.
  static bool found_in(const Path& root, const SyncStateDatabase& state);
  // The readable bundles of tree (with kind SyncEntity::kTypeFolder: the
  // described folders) that carry the id of another one there and are not
  // recorded (recorded(path)), or whose record pairs nothing (pairs(entity)
  // false), each with the one that keeps the id: the first recorded one
  // that pairs, else the first recorded one, else the first in path order.
  // Without pairs, every record pairs. With all_but_one, every one of an id
  // but the one that keeps it.
  static Copies find_copies(const SyncEntityTree& tree, const std::function<bool(const Path&)>& recorded,
                            const std::function<bool(const SyncEntity&)>& pairs = {},
                            int kind = 1 /* SyncEntity::kTypeDataBundle */, bool all_but_one = false);
};

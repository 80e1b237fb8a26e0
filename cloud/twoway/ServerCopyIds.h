#pragma once
// A copy of a server bundle that another system made there (a file
// manager's copy, or a moved bundle back beside the one a device pushed
// again) carries its source's id, and two live server entries of one id
// would be one photo to every device. So does a folder's copy, or a folder
// another system moved away while a device made it again at its old place.
// Before the plan, under the server lock, the copy the sync state does not
// record (of two unrecorded ones, the later in path order; of two recorded
// folders, the later too) gets a new id written into its annotation or
// description on the server, so that every device then reads it as an
// entry of its own.
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

class RemoteStorage;
class SyncEntityTree;
class SyncStateDatabase;

class ServerCopyIds {
 public:
  // Gives each such bundle and folder of remote a new id on the server and
  // takes it (and its file's new time) into its entity. One entry per copy:
  // its server path and a VNError_Cloud_CopyGivenNewId, or why it failed.
  static std::vector<std::pair<Path, VNErrorPtr>> renew(SyncEntityTree& remote, RemoteStorage& storage,
                                                        const SyncStateDatabase& state);
};
